#include "platform/data/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/data/JsonFile.h"
#include "platform/data/UserData.h"

namespace cf {

namespace {

using Values = std::map<std::string, std::int32_t, std::less<>>;

struct Store {
    bool open = false;
    std::string path;
    Values values;
    // The file lacks some change because a write failed or there is no file.
    bool dirty = false;
    std::string fault;  // why the last write failed
};

Store store;

Store& Opened() {
    if (!store.open) {
        std::string path = Prefs::DefaultPath();
        if (path.empty()) {
            Log::Warning(
                "No home folder for the preferences file: preferences are kept in memory only in this run");
        } else {
            UserData::Create();  // private to the user; a folder that cannot be made fails the first save
        }
        if (std::string error = Prefs::Open(path); !error.empty()) {
            Log::Error(error, "; preferences are kept in memory only in this run");
        }
    }
    return store;
}

constexpr off_t kMaxFileBytes = 1 << 20;

// Why `path` cannot be the store's file, empty when it can: a folder, a device, a pipe, a file over
// kMaxFileBytes, or one that cannot be examined. A missing file can be.
std::string Unusable(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. It counts as missing here, and the first save reports the trouble.
        return errno == ENOENT || errno == ENOTDIR ? "" : std::strerror(errno);  // missing: made on a change
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a regular file";
    }
    if (info.st_size > kMaxFileBytes) {
        return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    }
    return {};
}

struct FileText {
    bool exists = false;
    std::string text;
    std::string fault;  // why an existing file could not be read
};

FileText ReadWhole(const std::string& path) {
    FileText file;
    // O_NONBLOCK keeps the open from waiting for a writer should the path have become a pipe since
    // Unusable examined it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.exists = errno != ENOENT && errno != ENOTDIR;
        file.fault = file.exists ? std::strerror(errno) : "";
        return file;
    }
    file.exists = true;
    char buffer[4096];
    // The limit is applied again because the file may grow after its size was checked. Reading
    // stops within one buffer past the limit, and the test below turns that into a fault.
    while (file.text.size() <= static_cast<size_t>(kMaxFileBytes)) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            file.text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            file.fault = std::strerror(errno);
            break;
        }
    }
    if (file.fault.empty() && file.text.size() > static_cast<size_t>(kMaxFileBytes)) {
        file.fault = "it grew past " + std::to_string(kMaxFileBytes >> 20) + " MiB while being read";
    }
    // A fault may leave part of the text in the result, so callers must look at fault before using
    // text.
    close(fd);
    return file;
}

// Removes the temporary files "<file>.tmp-XXXXXX" that saves interrupted by a kill left beside it.
void RemoveLeftovers(const std::string& path) {
    std::filesystem::path file(path);
    std::string prefix = file.filename().string() + ".tmp-";
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // The six extra characters are those that mkostemp puts in place of XXXXXX: for
        // prefs.json, a file named prefs.json.tmp-a1B2c3 matches and prefs.json.tmp-old does not.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(error)) {
            unlink(entry.path().c_str());
        }
    }
}

// Expects an integer value. Unsigned numbers are compared as unsigned, because a conversion to
// int64 could wrap: 18446744073709551615 would become -1 and seem to fit.
bool FitsInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    auto v = value.get<std::int64_t>();
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Fills `values` from the text of the file at `path`; returns what is wrong with it, empty when
// nothing is. The text is read like any data file: nesting, repeated keys and numbers are checked.
std::string Parse(const std::string& path, const std::string& text, Values& values) {
    nlohmann::json json;
    try {
        JsonFile file(path);
        json = file.ParseText(text);
    } catch (const LoadFailure& failure) {
        return "it is not valid JSON (" + failure.message + ")";
    }
    if (!json.is_object()) {
        return std::string("its top level is ") + json.type_name() + ", not an object";
    }
    for (const auto& [key, value] : json.items()) {
        // Booleans, strings and numbers written as 3.0 are refused as well, since the parser does
        // not hold them as integers. Entries before the bad one are already in `values` by then,
        // so the caller must clear it on a fault.
        if (!value.is_number_integer() || !FitsInt32(value)) {
            return "the value of \"" + key + "\" is not a 32-bit integer: " +
                   (value.is_primitive() ? value.dump()
                                         : std::string(value.is_array() ? "a list" : "an object"));
        }
        values[key] = value.get<std::int32_t>();
    }
    return {};
}

std::string Serialize(const Values& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        json[key] = value;
    }
    // With the replace handler, a key that is not valid UTF-8 is written with replacement
    // characters; the default handler would throw out of the call that changed a preference.
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames a damaged file to a free "<path>.damaged-<timestamp>[-n]" name. Returns the new name, or
// empty with `fault` set.
std::string MoveAside(const std::string& path, std::string& fault) {
    std::string base = path + ".damaged-" + Timestamp();
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat info;
        // rename would overwrite an existing file, so a taken name is skipped: the second try ends
        // in "-2", the third in "-3". lstat also counts a dangling symbolic link as taken.
        if (lstat(candidate.c_str(), &info) == 0) {
            continue;
        }
        if (std::rename(path.c_str(), candidate.c_str()) == 0) {
            return candidate;
        }
        fault = std::strerror(errno);
        return {};
    }
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        // write may take only part of the data or be interrupted by a signal. The loop goes on
        // from `done` in both cases and gives up on other errors.
        if (n < 0 && errno != EINTR) {
            return false;
        }
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return true;
}

// Syncing the file does not cover its name in the folder. Without this step a rename could be lost
// in a power failure even though the data was written.
bool SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

std::string WriteFailed(const std::string& path, const std::string& step, int error) {
    return "Cannot save preferences to " + path + ": " + step + " failed: " + std::strerror(error);
}

// The file that `path` names once symbolic links in its last part are followed; a save replaces that
// file, so that a link keeps pointing at the saved preferences. Empty with `error` set for a loop.
std::string LinkTarget(const std::string& path, int& error) {
    std::filesystem::path current(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current.string();
        }
        std::error_code linkError;
        std::filesystem::path link = std::filesystem::read_symlink(current, linkError);
        if (linkError) {
            error = linkError.value();
            return {};
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    error = ELOOP;
    return {};
}

// Why this user may not change the existing file `file` (its mode, an immutable flag, a read-only
// file system), empty when it may or the file is not there. Root passes the mode's bits.
std::string ReadOnly(const std::string& file) {
    if (access(file.c_str(), W_OK) == 0 || errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    return std::string("this user may not write it (") + std::strerror(errno) + ")";
}

// Replaces the file at `path` (through links, the file they lead to) by `content` so that a crash
// leaves the old or the new content whole; the file keeps its mode. Returns the error, empty when the
// content was written.
std::string WriteAtomically(const std::string& path, const std::string& content) {
    int error = 0;
    const std::string file = LinkTarget(path, error);
    if (file.empty()) {
        return WriteFailed(path, "following the link", error);
    }
    if (std::string readOnly = ReadOnly(file); !readOnly.empty()) {
        return "Cannot save preferences to " + path + ": " + readOnly;
    }
    std::filesystem::path target(file);
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        return WriteFailed(path, "creating the folder " + folder, folderError.value());
    }
    std::string temporary = file + ".tmp-XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return WriteFailed(path, "creating a temporary file in " + folder, errno);
    }
    struct stat old;
    bool written = (stat(file.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
                   WriteAll(fd, content) && fsync(fd) == 0;
    error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        error = written ? errno : error;
        unlink(temporary.c_str());
        return WriteFailed(path, written ? "replacing the file " + file : "writing " + temporary, error);
    }
    if (!SyncFolder(folder)) {
        return WriteFailed(path, "syncing the folder " + folder, errno);
    }
    return {};
}

void Persist(Store& s) {
    s.fault = s.path.empty() ? "" : WriteAtomically(s.path, Serialize(s.values));
    s.dirty = s.path.empty() || !s.fault.empty();
    if (!s.fault.empty()) {
        Log::Error(s.fault);
    }
}

// Moves the damaged `file` (the store's file, or the file a link there leads to) aside.
void ReportDamaged(Store& s, const std::string& file, const std::string& fault) {
    std::string moveFault;
    std::string aside = MoveAside(file, moveFault);
    if (!aside.empty()) {
        Log::Error("Preferences file ", s.path, " is damaged: ", fault, ". Moved it to ", aside,
                   " and starting with empty preferences");
        return;
    }
    Log::Error("Preferences file ", s.path, " is damaged: ", fault, ". It cannot be moved aside (", moveFault,
               "), so it is left untouched and preferences are kept in memory only in this run");
    s.path.clear();
}

// Why `path` cannot be the store's file, empty when it can; reads the file, if there is one, into
// `file` and sets `target` to the file that saves replace (the end of a link).
std::string Examine(const std::string& path, std::string& target, FileText& file) {
    if (std::string unusable = Unusable(path); !unusable.empty()) {
        return unusable;
    }
    file = ReadWhole(path);
    if (!file.fault.empty()) {
        return file.fault;
    }
    int linkError = 0;
    target = LinkTarget(path, linkError);
    if (target.empty()) {
        return std::strerror(linkError);
    }
    return file.exists ? ReadOnly(target) : "";
}

}  // namespace

std::string Prefs::DefaultPath() {
    std::string folder = UserData::Folder();
    return folder.empty() ? folder : folder + "/prefs.json";
}

std::string Prefs::Open(const std::string& path) {
    store = Store{};
    store.open = true;
    store.path = path;
    if (path.empty()) {
        return {};  // chosen by the caller: a headless run, a replay, a test
    }
    std::string target;
    FileText file;
    if (std::string unusable = Examine(path, target, file); !unusable.empty()) {
        // A file that could be read, and only not written, still gives its values.
        if (file.exists && file.fault.empty() && !Parse(path, file.text, store.values).empty()) {
            store.values.clear();
        }
        store.path.clear();
        return "cannot use " + path + " as the preferences file: " + unusable;
    }
    RemoveLeftovers(target);
    if (!file.exists) {
        return {};
    }
    std::string fault = Parse(path, file.text, store.values);
    if (!fault.empty()) {
        store.values.clear();
        ReportDamaged(store, target, fault);
    }
    return {};
}

void Prefs::Close() {
    // Writes nothing, so changes that failed to save are lost. The next access opens the default
    // path again, whatever path was used before.
    store = Store{};
}

const std::string& Prefs::Path() {
    return Opened().path;
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    const Values& values = Opened().values;
    auto it = values.find(key);
    return it != values.end() ? it->second : defaultValue;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    SetInts({{key, value}});
}

void Prefs::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    Store& s = Opened();
    bool changed = s.dirty;
    for (const auto& [key, value] : values) {
        auto it = s.values.find(key);
        if (it == s.values.end()) {
            s.values.emplace(std::string(key), value);
            changed = true;
        } else if (it->second != value) {
            it->second = value;
            changed = true;
        }
    }
    if (changed) {
        Persist(s);
    }
}

bool Prefs::HasKey(std::string_view key) {
    return Opened().values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store& s = Opened();
    auto it = s.values.find(key);
    // A missing key causes no write, even when the store is dirty.
    if (it == s.values.end()) {
        return;
    }
    s.values.erase(it);
    Persist(s);
}

void Prefs::DeleteAll() {
    Store& s = Opened();
    s.values.clear();
    Persist(s);
}

std::map<std::string, std::int32_t> Prefs::Entries() {
    const Values& values = Opened().values;
    return {values.begin(), values.end()};
}

const std::string& Prefs::SaveError() {
    return Opened().fault;
}

bool Prefs::Save() {
    Store& s = Opened();
    // Retries a failed save. In a memory-only run it returns true until the first change and false
    // after it.
    if (s.dirty) {
        Persist(s);
    }
    return !s.dirty;
}

}  // namespace cf
