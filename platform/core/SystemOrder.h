#pragma once
// The frame's systems in the one order they run. World::Frame calls each phase's hook on every
// system in this order: BeginFrame on all of them, then StepPhysics on all of them at each physics
// step, then AdvanceFrame, Overlay, Draw and EndFrame (the phases are listed in World.h). Each system
// returns its own place from System::Order(); two systems never share one (World::Get fails on a
// second system with a place already taken), so the order never depends on which system was used
// first.
//
// The engine's systems each take a value of SystemOrder. To add one: give it a value here at the
// place its hooks must run, say in the comment what it must come after, and return that value from
// its Order(). A system outside the engine declares its place beside an engine system or at the end
// of the frame instead, with a rank that tells apart the places declared beside the same one:
//   SystemPlace Order() const override { return SystemPlace::AtEnd(); }
//   SystemPlace Order() const override { return SystemPlace::After(SystemOrder::Physics, 2); }

#include <compare>
#include <string>

namespace cf {

enum class SystemOrder {
    Input,         // samples this frame's keys and pointer first
    EventSystem,   // turns the sampled pointer into UI events
    Physics,       // advances the physics world and delivers contacts at each step
    Tweens,        // tweened values move, then
    Animators,     // animated poses, then
    LayoutGroups,  // layout groups place their children where tweens and animators left them
    Canvases,      // the UI's draw lists, before the renderer draws
    Renderer,      // reads the frame's target size at BeginFrame; draws the scene, then the UI
    SceneManager,  // loads a requested scene at the end of the frame, after drawing
    Debris,        // no frame work: the pieces broken off a level
    AppControl,    // no frame work: quit requests and the claim on the Escape key
};

// A system's place in the frame: an engine system's own, or one beside it. Places compare in the
// order the frame runs them: Before(s, 2), Before(s, 1), s, After(s, 1), After(s, 2), then the next
// engine system; AtEnd(1), AtEnd(2) ... follow the last engine system.
class SystemPlace {
public:
    constexpr SystemPlace(SystemOrder engine) : anchor_(static_cast<int>(engine)) {}

    // The `rank`-th place (from 1, the nearest) just ahead of or just behind `anchor`; a rank below 1
    // throws std::invalid_argument.
    static SystemPlace Before(SystemOrder anchor, int rank = 1);
    static SystemPlace After(SystemOrder anchor, int rank = 1);
    // The `rank`-th place behind every engine system.
    static SystemPlace AtEnd(int rank = 1);

    friend constexpr auto operator<=>(SystemPlace, SystemPlace) = default;

    // The place in words, for error messages: "Physics", "2nd after Debris", "1st at the end".
    std::string Describe() const;

private:
    constexpr SystemPlace(int anchor, int offset) : anchor_(anchor), offset_(offset) {}

    int anchor_;      // the engine system's value, or kEnd
    int offset_ = 0;  // 0 for the engine system itself, -rank before it, +rank after it
};

}  // namespace cf
