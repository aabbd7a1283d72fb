#pragma once
// JSON data files: templates, scenes, data assets, and resources by name.
//
// Every path inside a file is an asset path, relative to the asset root (Assets::Root()). A file that
// a data file names must lie inside the root, with symbolic links followed in the path and in the root
// alike: an absolute path, a ".." that climbs out or a link that leads elsewhere is refused, with the
// file and JSON path that named it, before anything is opened. The paths a caller gives the loads
// below (the command line's files) are taken as they are.
//
//   template    one object tree; every key is optional:
//       {"name": "Guy", "tag": "Player", "active": true,
//        "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//        "components": [{"type": "Recorder", "enabled": false, "label": "hips", "link": "Arm/Hand"}],
//        "children": [{"name": "Arm"}, {"template": "templates/Hat.json", "name": "Hat", "position": [0, 2,
//        0]}]}
//     "rotation" is Euler angles in degrees; a template's root is named after its file unless it
//     says otherwise, other objects are "Object". A component entry is its registered type name,
//     an optional "enabled" flag and its fields (registry.h gives the value formats). An object written
//     {"template": PATH, ...} is a copy of that template whose name, tag, active flag, position,
//     rotation and scale are replaced by the keys given (those are the only keys it takes).
//   scene       {"objects": [objects...], "fixedStep": 0.02, "timeScale": 1}
//   data asset  {"type": "Material", fields...}: an instance of a type registered with CF_REGISTER_ASSET
//
// A handle field holds a path of object names from the file's root: in a template "" is the root and
// "Arm/Hand" a descendant; in a scene the first name is that of a root object ("Canvas/StartPanel").
// Paths are resolved after the whole file is built, so they may point forward. A template field holds
// an asset path; an asset field holds an asset path or a resource name. A resource name is anything
// that does not end in ".json": "DieMaterial" stands for the file resources/DieMaterial.json, which
// holds either a data asset or a template.
//
// A copy of a template inside a file is built from the template's text (parsed once per file read),
// so a stored template holds its own objects only and a chain of templates costs what its files
// hold. Limits, each refused with the file and JSON path before more is read or built: 16 MiB,
// a million values and nesting 100 deep per file (JsonFile.h); 20,000 objects and 3,000 rigid
// bodies per file, copies of templates included; 24 files on the way at once, each loaded by the
// one before it (a scene, its level, a template inside it, ...).
//
// A load succeeds whole or fails with one error that names the file and the JSON path of the fault
// (Loaded::error). Files are built in the asset store, a world that runs no hooks, and every reference
// is resolved before anything reaches a game world; a failed load leaves nothing behind and runs no
// hook. Templates asked for by path (a template field, LoadTemplate) and data assets are loaded
// once per path and shared until UnloadAll.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Range.h"
#include "platform/core/Template.h"

namespace cf {

// The result of a load: the value, or the error that rejected the file.
template <class T>
struct Loaded {
    T value{};
    std::string error;  // empty on success
    explicit operator bool() const { return error.empty(); }
};

// The settings a scene file may give, applied to the world that the scene is added to.
struct SceneSettings {
    static constexpr Range kFixedStep{0.001, 0.1};
    static constexpr Range kTimeScale{0, 100};
    float fixedStep = 0.02f;  // seconds of game time per physics step
    float timeScale = 1;
};

// A scene file built and checked in the asset store, not yet part of any world. Move-only; dropping it
// removes the built objects from the store.
class SceneFile {
public:
    SceneFile() = default;
    SceneFile(SceneFile&& other) noexcept = default;
    SceneFile& operator=(SceneFile&& other) noexcept;
    ~SceneFile();

    const std::string& Path() const { return path_; }
    const SceneSettings& Settings() const { return settings_; }

    // Copies the scene's objects into `world` as root objects after those it has, applies the settings,
    // then activates the roots in file order: each root's create and enable hooks run depth first, as
    // for a template copy. Every root exists before the first hook runs, and those the file leaves
    // active already read as active then, so a hook's lookups find objects of later roots.
    void AddTo(World& world) const;

private:
    friend class Assets;
    std::string path_;
    SceneSettings settings_;
    Ref<Object> holder_;  // an inactive store object whose children are the scene's roots
};

class Assets {
public:
    // Where an installed game's assets lie, from the prefix that holds its bin/ folder.
    static constexpr const char* kInstalledRoot = "share/chainfall/assets";

    // The folder that asset paths are relative to: $CHAINFALL_ASSETS when set, else the assets/
    // folder beside the executable (a build folder), else InstalledRoot().
    static const std::string& Root();
    // kInstalledRoot under the folder above the executable's (bin/), whether it is there or not.
    static std::string InstalledRoot();
    // Chooses another asset root and unloads everything loaded so far.
    static void SetRoot(std::string root);
    // The file an asset path stands for (an absolute path stays as it is).
    static std::string FullPath(std::string_view assetPath);
    // The file a path written in a data file stands for (as FullPath gives it), or the reason it is
    // refused: it leaves the asset root (see above) or cannot be resolved (a name over 255 bytes).
    // Looks at the file system but opens nothing.
    static Loaded<std::string> FullPathInRoot(std::string_view assetPath);
    // The asset path of a file of the file system inside the asset root, or its absolute path when it
    // lies outside.
    static std::string AssetPathOfFile(const std::string& file);
    // The asset path of a resource name, or the asset path itself (see above).
    static std::string PathOfName(std::string_view nameOrPath);

    // A template by asset path; the root lives in the asset store: copy it with World::Instantiate.
    static Loaded<Template> LoadTemplate(std::string_view assetPath);
    // A data asset by asset path or resource name. When `type` is a registered asset type the file
    // must hold that type; typeid(Asset) takes any.
    static Loaded<std::shared_ptr<Asset>> LoadAsset(std::string_view nameOrPath,
                                                    std::type_index type = typeid(Asset));
    template <class A>
    static Loaded<std::shared_ptr<A>> Load(std::string_view nameOrPath);

    // Reads a scene file into the store (see SceneFile); nothing is cached.
    static Loaded<SceneFile> ReadScene(std::string_view assetPath);
    // ReadScene, then SceneFile::AddTo. Returns the error, empty on success; on failure the world is
    // untouched.
    static std::string LoadScene(World& world, std::string_view assetPath);

    // Reads a template, scene or data asset file afresh, as a load would, but goes on past faults:
    // returns every problem found in it and in the templates it uses, each as "file: /json/path:
    // reason", empty when there is none. `inspect` sees the built template root (or, for a scene, an
    // object whose children are the scene's roots) before it is dropped, to look for what the game
    // needs. Nothing is cached and nothing reaches a game world.
    using Inspect = std::function<void(const Object& built, bool scene)>;
    static std::vector<std::string> Check(std::string_view assetPath, const Inspect& inspect = {});

    // The world that holds loaded templates; it runs no hooks.
    static World& Store();
    // Forgets every loaded template and asset and empties the store. Template handles read empty
    // afterwards; assets live on while something holds them.
    static void UnloadAll();
};

// Resources by name, for game code: errors are logged and give an empty result.
class Resources {
public:
    // Resources::Load<Material>("DieMaterial") reads resources/DieMaterial.json once.
    template <class A>
    static std::shared_ptr<A> Load(std::string_view name) {
        Loaded<std::shared_ptr<A>> loaded = Assets::Load<A>(name);
        if (!loaded)
            Log::Error(loaded.error);
        return loaded.value;
    }
    // A template resource; copy its root with World::Instantiate(*t.Get(), ...).
    static Template LoadTemplate(std::string_view name) {
        Loaded<Template> loaded = Assets::LoadTemplate(Assets::PathOfName(name));
        if (!loaded)
            Log::Error(loaded.error);
        return loaded.value;
    }
};

template <class A>
Loaded<std::shared_ptr<A>> Assets::Load(std::string_view nameOrPath) {
    static_assert(std::is_base_of_v<Asset, A>);
    Loaded<std::shared_ptr<Asset>> loaded = LoadAsset(nameOrPath, typeid(A));
    auto typed = std::dynamic_pointer_cast<A>(loaded.value);
    if (loaded && !typed)
        loaded.error = PathOfName(nameOrPath) + ": the asset is not of the asked type";
    return {std::move(typed), std::move(loaded.error)};
}

}  // namespace cf
