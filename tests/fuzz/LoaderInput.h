#pragma once
// One input of the loader fuzzer: the same bytes go through every JSON loader of the engine (scene,
// template or level, data asset of any type, input script, replay, build list, preferences), and a
// scene or template that loads is played for a few frames. A crash or a sanitizer report is the
// fault; so is a value that is not finite in the world afterwards, which aborts with the object's
// name. Loaders only read the file, so files that fail are the normal case.
//
// The input is written as f.json into a scratch asset root that holds a copy of the game's own
// assets, so that a fuzzed scene can use the real templates, materials and animations.

#include <cstddef>
#include <cstdint>

namespace cf::fuzz {

void FeedLoaders(const std::uint8_t* data, std::size_t size);

}  // namespace cf::fuzz
