#pragma once
// Archive operations of the template layer, not provided yet: Unzip and Zip do nothing, and
// ZipDirectoryContents gives no list.

#include <optional>
#include <string>
#include <vector>

namespace cf {

class ZipUtil {
public:
    static void Unzip(const std::string& /*zipFilePath*/, const std::string& /*location*/) {}
    static void Zip(const std::string& /*zipFileName*/, const std::vector<std::string>& /*files*/) {}
    static std::optional<std::vector<std::string>> ZipDirectoryContents(
        const std::string& /*zipFileName*/, const std::string& /*directoryPath*/) {
        return std::nullopt;
    }
};

}  // namespace cf
