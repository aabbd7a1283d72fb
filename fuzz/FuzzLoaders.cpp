// The libFuzzer entry of the loader fuzzer (tests/fuzz/LoaderInput.h): built by the fuzz preset and
// run by scripts/fuzz.

#include <cstddef>
#include <cstdint>

#include "fuzz/LoaderInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cf::fuzz::FeedLoaders(data, size);
    return 0;
}
