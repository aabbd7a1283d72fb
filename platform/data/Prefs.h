#pragma once
// The preference store: 32-bit signed integers by string key, kept between runs in a small JSON file
// (one object, key to integer, hand-editable).
//
// One store per process, used from the main thread. Open chooses the file; until then, the first use
// of any operation opens DefaultPath(). Opening a file that does not exist gives an empty store; its
// folder is created on the first change.
//
// Every change is written at once and atomically: the whole store goes to a temporary file in the
// same folder, which is flushed and synced, then renamed over the old file, then the folder is synced.
// A crash at any moment leaves either the old or the new content whole (at worst a stray
// "prefs.json.tmp-XXXXXX" beside it, which is never read). When the file is a symbolic link, the file
// it leads to is the one replaced, in its own folder, and the link stays. The new file keeps the old
// one's mode.
//
// A damaged file (a regular file whose content is not JSON, not an object at the top level, or holds
// a value that is not a 32-bit integer) is reported as an error line naming the file and the fault,
// renamed aside to "<file>.damaged-<date>-<time>" (never deleted), and the store starts empty. If it
// cannot be moved aside, the store keeps changes in memory only for this run, so the damaged file
// survives. A path that cannot be the file (a folder, a device, a pipe, a file over 1 MiB, a file
// that cannot be opened, a file this user may not write) is refused and never moved or replaced; the
// values of a file that is only read-only are still read. Opening a file removes the temporary files of
// saves that a kill interrupted.
//
// A failed write (a full disk, a file made read-only or immutable meanwhile) is reported as an error
// line; the in-memory value is kept, and the next change or Save writes the whole store again.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace cf {

class Prefs {
public:
    // prefs.json in the user data folder (UserData::Folder(), made with mode 0700 when this file is
    // opened): $XDG_DATA_HOME/chainfall/prefs.json, or ~/.local/share/chainfall/prefs.json when
    // XDG_DATA_HOME is unset, empty or not an absolute path. Empty when no home folder is known either.
    static std::string DefaultPath();

    // Makes `path` the store's file and loads it, dropping the values of the previous file (which
    // were already written). An empty path keeps values in memory only. Returns why a path was
    // refused ("cannot use PATH as the preferences file: it is a folder"), empty otherwise; a
    // refused path is left untouched and the store keeps values in memory only.
    static std::string Open(const std::string& path);
    // Forgets the open file and its values; the next use opens DefaultPath() again.
    static void Close();
    // The open file; opens the default one first if none is open.
    static const std::string& Path();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    // Sets every key, then writes the store once: a crash leaves all of the new values or none.
    static void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every key with its value, in key order (a snapshot that a replay restores).
    static std::map<std::string, std::int32_t> Entries();

    // Writes the store if an earlier write failed; true when the file holds every change. Changes are
    // written as they happen, so this is otherwise a no-op.
    static bool Save();
    // Why the file lacks a change: the error of the last write, if it failed; empty when every change
    // is written, and for a store kept in memory on purpose.
    static const std::string& SaveError();
};

}  // namespace cf
