#pragma once
// Finds stalls of a falling chain: stretches of time in which its lowest member got no 1 m lower
// than it was when the stretch began. A stall is such a stretch of 15 s or more. Samples come in
// time order, one per frame, while the chain is playing (after the first press, before the win, the
// loss or the release); a stretch still open at the last sample counts up to it.
//
//   StallDetector stalls;
//   stalls.Sample(world.GameTime(), lowestHipsHeight);   // each frame of play
//   if (stalls.Stalled()) ...                            // Longest() >= 15 s

namespace cf {

class StallDetector {
public:
    static constexpr double kStallSeconds = 15;
    static constexpr float kDrop = 1;  // metres the lowest member must fall to end a stretch

    void Sample(double time, float lowest);
    // The longest stretch so far, in seconds (0 before two samples).
    double Longest() const { return longest_; }
    bool Stalled() const { return longest_ >= kStallSeconds; }

private:
    bool started_ = false;
    double since_ = 0;  // when the open stretch began
    float mark_ = 0;    // the lowest member's height then
    double longest_ = 0;
};

}  // namespace cf
