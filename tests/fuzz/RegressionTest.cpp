// Inputs that once crashed the loader fuzzer (or reached the world with values that are not finite)
// stay here and are fed through the loaders on every test run; they must now be refused or played
// safely.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/LoaderInput.h"

namespace cf::fuzz {
namespace {

TEST(FuzzRegressionTest, EveryKeptInputIsHandled) {
    int fed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CHAINFALL_TEST_DIR "/fuzz/inputs")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        FeedLoaders(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++fed;
    }
    EXPECT_GT(fed, 0);
}

}  // namespace
}  // namespace cf::fuzz
