/*
 * Finds the per-user data folder from the environment, with the password database as the last
 * resort, and creates it on request. Nothing is cached: Folder reads the environment on each call,
 * and Create works on one copy of its result.
 */
#include "platform/data/UserData.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cf {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace

std::string UserData::Folder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/chainfall";
    }
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/share/chainfall";
}

std::string UserData::Create() {
    const std::string folder = Folder();
    if (folder.empty()) {
        return "no home folder for the user data folder";
    }
    std::error_code error;
    // Parents get the default mode; only the last folder is made by mkdir below, which sets 0700
    // at creation rather than afterwards.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
    if (error) {
        return "cannot make the folder " + std::filesystem::path(folder).parent_path().string() + ": " +
               error.message();
    }
    // EEXIST counts as success, so a second run passes here.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "cannot make the folder " + folder + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace cf
