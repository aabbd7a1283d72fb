#pragma once
// What a headless run prints when it ends: its figures, a hash of the scene's state, and lines that
// game code contributes through reporters.
//
// A reporter is registered once per process, usually from a static in the game's .cpp file:
//
//   CF_HEADLESS_REPORTER(CrowdReport, [](World& world, std::vector<std::string>& lines) {
//       lines.push_back("people in the chain: " + std::to_string(CountChain(world)));
//   })
//
// Reporters run after the last frame, in the order they were registered; they may read the world but
// should not change it. A game states how a run ended with lines of the form "name: value", one fact
// a line, so that scripts and tests can pick them out: "outcome: won" (or "lost", "playing"),
// "score: 12", "coins: 3".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace cf {

class HeadlessReport {
public:
    using Reporter = std::function<void(World& world, std::vector<std::string>& lines)>;

    // Adds a reporter for every later report; returns true so that it can initialise a static.
    static bool AddReporter(std::string name, Reporter reporter);

    // A hash (FNV-1a, 64 bits) of every object's name, world position and world rotation, visiting
    // roots in order and children depth first, inactive objects included.
    static std::uint64_t StateHash(const World& world);
    // Every object of the world, inactive ones included.
    static std::size_t ObjectCount(const World& world);
    // A hash (FNV-1a, 64 bits) of the world position and rotation of every rigid body, in the
    // physics world's order (the order the bodies became active), with its object's name. The float
    // bits are hashed, so equal runs give equal hashes in any process; -0 counts as +0.
    static std::uint64_t BodyHash(const World& world);
    static std::size_t BodyCount(const World& world);
    // Rigid bodies asleep at the end (RigidBody.h).
    static std::size_t SleepingCount(const World& world);

    // The summary lines: "frames: N", "game time: S s", "objects: N", "state hash: HEX",
    // "bodies: N", "body hash: HEX", "asleep: N", then the reporters' lines.
    static std::vector<std::string> Summary(World& world);
    // A hash as the summary shows it: 16 lower-case hex digits.
    static std::string Hex(std::uint64_t hash);
};

#define CF_HEADLESS_REPORTER(Name, ...)                   \
    [[maybe_unused]] static const bool cfReporter##Name = \
        ::cf::HeadlessReport::AddReporter(#Name, __VA_ARGS__);

}  // namespace cf
