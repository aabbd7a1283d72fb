#pragma once
// Scene management: the build list of scene files, the open scene, and loading another scene.
//
// The build list is a JSON file of scene asset paths in build order (assets/build.json):
//   ["scenes/Game.json", "scenes/Demo.json"]
// Every entry must lie inside the asset root (see Assets.h). A scene's build index is its place in that
// list and its name is its file's stem ("Game").
//
// LoadScene only asks for a load; the load happens at the end of the frame (SceneManager runs its
// EndFrame after every other system's), after the frame's deferred destructions: every object of the
// open scene is destroyed with its disable and destroy hooks (World::Clear), then the new scene's
// objects are created and activated (SceneFile::AddTo). Systems, statics, loaded templates and assets
// survive. A request for an index or name that is not in the list, or for a scene file with bad data,
// is refused with an error line in the log, and the open scene stays.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/data/Assets.h"

namespace cf {

class SceneManager : public System {
public:
    explicit SceneManager(World& world) : world_(world) {}
    SystemPlace Order() const override { return SystemOrder::SceneManager; }

    // Reads the build list from an asset path; returns the error, empty on success. On failure the
    // list is unchanged.
    std::string ReadBuildList(std::string_view assetPath = "build.json");
    void SetBuildList(std::vector<std::string> scenes);
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    // The build index of a scene given by name or asset path; -1 when it is not in the list.
    int IndexOf(std::string_view nameOrPath) const;
    // The name of the scene stored at an asset path: the file's stem.
    static std::string NameOf(std::string_view assetPath);

    // The open scene: its build index (-1 when none is open or it is not in the list), name and path.
    int ActiveSceneIndex() const { return activeIndex_; }
    const std::string& ActiveSceneName() const { return activeName_; }
    const std::string& ActiveScenePath() const { return activePath_; }

    // Asks for the scene at a build index, or with a name (or asset path) in the build list, to
    // replace the open scene at the end of this frame; a later request in the same frame wins. False,
    // with an error logged, when the list has no such scene.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);

    // Asks for the open scene to be loaded again at the end of this frame, whether or not it is in
    // the build list. False, with an error logged, when no scene is open.
    bool ReloadScene();

    // Replaces the open scene by the scene file at `assetPath` at once, whether or not it is in the
    // build list. For start-up, outside the frame; returns the error, empty on success (the open scene
    // then stays).
    std::string OpenScene(std::string_view assetPath);
    // The same with a scene file read already.
    void OpenScene(const SceneFile& scene);

    void EndFrame() override;

private:
    World& world_;
    std::vector<std::string> buildList_;
    int activeIndex_ = -1;
    std::string activeName_;
    std::string activePath_;
    std::string pending_;  // asset path of the requested scene, empty when none is
};

}  // namespace cf
