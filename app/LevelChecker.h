#pragma once
// `chainfall --check FILE...`: reads levels, scenes, templates, data assets, input scripts, replays
// and the build list without playing them, and lists every problem as "file: /json/path: reason".
//
// Beyond what a load rejects (malformed JSON, an unknown component or field, a value of the wrong
// type or out of range, a reference that resolves to nothing), a level must hold what the crowd
// controller needs: the objects "PeopleControlManager", "StartPanel", "CameraLook", "Pool" and
// "CameraStop" (in the level or in the game scene that shows it), a player person, and a finish zone.
// A level is a template in a levels/ folder, one that holds a crowd controller, or an entry of a
// level loader's catalogue; the game scene is the first scene of the build list with a level loader.

#include <string>
#include <vector>

namespace cf {

class LevelChecker {
public:
    // The problems of one file (a path of the file system), empty when it has none. Files that hold
    // no data (images) have none.
    static std::vector<std::string> CheckFile(const std::string& file);
    // Checks every file, prints each problem and a closing count; returns 1 when there was any.
    static int Run(const std::vector<std::string>& files);
};

}  // namespace cf
