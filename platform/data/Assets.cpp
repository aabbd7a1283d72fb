#include "platform/data/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/JsonFile.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// The folder of the running executable.
fs::path ExecutableFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

// $CHAINFALL_ASSETS, else the assets/ folder beside the running executable (the build links the
// checkout's assets/ into each build folder), else the installed game's asset folder. A link is
// followed so that messages name the real files.
std::string DefaultRoot() {
    const char* env = std::getenv("CHAINFALL_ASSETS");
    if (env && *env)
        return env;
    fs::path folder = ExecutableFolder();
    fs::path root = folder.empty() ? fs::path("assets") : folder / "assets";
    std::error_code error;
    if (!fs::exists(root, error) && fs::is_directory(Assets::InstalledRoot(), error))
        root = Assets::InstalledRoot();
    fs::path real = fs::canonical(root, error);
    return (error ? root : real).string();
}

std::string Normalized(std::string_view assetPath) {
    return fs::path(assetPath).lexically_normal().generic_string();
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A check reads files afresh into its own holder and goes on past faults, listing each one.
struct CheckRun {
    std::vector<std::string> problems;
    std::unordered_set<std::string> listed;  // each problem once, however many copies share it
    std::unordered_map<std::string, Ref<Object>> templates;  // read by this check, under `holder`
    Ref<Object> holder;
};

// Everything loaded so far, for the whole process.
struct AssetState {
    std::string root = DefaultRoot();
    World store{true};
    std::unordered_map<std::string, Ref<Object>> templates;
    std::unordered_map<std::string, std::shared_ptr<Asset>> assets;
    // Asset paths found inside the root, with their files (FullPathInRoot).
    std::unordered_map<std::string, std::string> inRoot;
    std::vector<std::string> loading;  // files being loaded, outermost first, to find cycles
    CheckRun* check = nullptr;         // the check under way, if any (Assets::Check)
};

AssetState& State() {
    static AssetState state;
    return state;
}

// The most files that may be on the way at once, each loaded by the one before it (a scene, its
// level, a template copied into the level, ...). The shipped files go 5 deep; a deeper chain is refused
// before its next file is opened, which also bounds how deep the loader recurses.
constexpr std::size_t kMaxFileNesting = 24;

// Marks a file as being loaded while it is; a file that is already on the way is a cycle, and one
// past kMaxFileNesting is refused.
class LoadingGuard {
public:
    explicit LoadingGuard(const std::string& path) {
        auto& loading = State().loading;
        if (loading.size() >= kMaxFileNesting)
            throw LoadFailure{"files nested more than " + std::to_string(kMaxFileNesting) +
                                  " deep (each loaded by the one before it): " + loading.front() + " -> ... -> " +
                                  loading.back() + " -> " + path,
                              false};
        for (std::size_t i = 0; i < loading.size(); ++i) {
            if (loading[i] != path)
                continue;
            std::string chain;
            for (std::size_t k = i; k < loading.size(); ++k) chain += loading[k] + " -> ";
            throw LoadFailure{"a cycle of files: " + chain + path, false};
        }
        loading.push_back(path);
    }
    ~LoadingGuard() { State().loading.pop_back(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;
};

// An inactive store object that a file is built under; it goes with everything still below it, so
// that a failed load leaves nothing in the store.
class StoreHolder {
public:
    StoreHolder() : object_(State().store.CreateObject("loading")) { object_->SetActive(false); }
    ~StoreHolder() {
        if (Object* o = object_.Get())
            State().store.DestroyImmediate(*o);
    }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;
    Object& Get() const { return *object_; }
    // Keeps the holder alive after the guard goes.
    Ref<Object> Release() { return std::exchange(object_, nullptr); }

private:
    Ref<Object> object_;
};

Template TemplateAt(const std::string& path);
std::shared_ptr<Asset> AssetAt(const std::string& path, std::type_index type);

// A data file that may refer to templates and assets in other files.
class DataFile : public JsonFile {
public:
    explicit DataFile(const std::string& assetPath) : JsonFile(Assets::FullPath(assetPath)) {}

    Template LoadTemplate(const std::string& assetPath) override {
        if (assetPath.empty())
            Fail("an empty template path");
        std::string path = Normalized(assetPath);
        ExpectInRoot(path);
        return Nested([&] { return TemplateAt(path); });
    }

    std::shared_ptr<Asset> LoadAsset(const std::string& nameOrPath, std::type_index type) override {
        if (nameOrPath.empty())
            Fail("an empty asset path");
        std::string path = Assets::PathOfName(nameOrPath);
        ExpectInRoot(path);
        return Nested([&] { return AssetAt(path, type); });
    }

    // Fails at the current JSON path unless the file at `assetPath` lies inside the asset root.
    void ExpectInRoot(const std::string& assetPath) {
        if (Loaded<std::string> file = Assets::FullPathInRoot(assetPath); !file)
            Fail(file.error);
    }

protected:
    // Runs a load that this file asked for: its error says where it was asked for.
    template <class Load>
    auto Nested(Load&& load) -> decltype(load()) {
        try {
            return load();
        } catch (const LoadFailure& failure) {
            if (!failure.located)
                Fail(failure.message);
            throw LoadFailure{failure.message + " (used by " + Where() + ")"};
        }
    }
};

struct Size {
    std::size_t objects = 0, bodies = 0;
};

// What the read of one file shares with the copies of templates built into it: the objects and
// bodies made so far, each template's text (parsed once, however many copies there are) and the
// size of a copy of it, known once the first is built.
struct Build {
    Size made;
    std::unordered_map<std::string, Json> texts;
    std::unordered_map<std::string, Size> sizes;
};

// Reads one file of objects (a template or a scene) into the asset store. A copy of a template
// that the file holds ({"template": PATH}) is built in place from the template's text by a loader
// of its own, which shares the file's Build. During a check a fault ends only the part it lies in
// (a field, a component, an object, a reference) and is listed.
class TreeLoader final : public DataFile {
public:
    explicit TreeLoader(const std::string& assetPath) : DataFile(assetPath) {}
    TreeLoader(const std::string& assetPath, Build& build) : DataFile(assetPath), build_(build) {}

    // Fails unless `json` is the text of a template.
    void ExpectTemplate(const Json& json) {
        ExpectObject(json);
        if (json.contains("type")) {
            Push("type");
            Fail("this file is a data asset, not a template");
        }
    }

    // Runs one part of the read; during a check its fault is listed and the read goes on.
    template <class Part>
    void Guard(Part&& part) {
        CheckRun* check = State().check;
        if (!check) {
            part();
            return;
        }
        const std::size_t depth = path_.size();
        try {
            part();
        } catch (const LoadFailure& failure) {
            if (build_.made.objects > kMaxObjects || build_.made.bodies > kMaxBodies)
                throw;  // a file too big to build ends the check too
            std::string problem = failure.located ? failure.message : Where() + ": " + failure.message;
            if (check->listed.insert(problem).second)
                check->problems.push_back(std::move(problem));
            path_.resize(depth);
        }
    }

    // The most objects and rigid bodies one file may make, copies of templates included. A person is
    // 25 objects and 15 bodies, and the biggest shipped level 800 objects and 400 bodies (25 people):
    // a level of 150 people takes 3,750 objects and 2,250 bodies, which leaves room for thousands
    // of hazards (most are a few objects and no body). Bodies that overlap cost the physics the
    // square of their number (200 ragdolls in one place, 2,200 bodies, take 0.8 s a frame and
    // 2.3 GB), so bodies are not allowed many more.
    static constexpr std::size_t kMaxObjects = 20'000;
    static constexpr std::size_t kMaxBodies = 3'000;

    // Builds the object written as `json` under `parent`.
    Object& BuildObject(const Json& json, Object& parent, const std::string& defaultName) {
        ExpectObject(json);
        if (json.contains("template"))
            return BuildInstance(json, parent);
        Guard([&] {
            CheckKeys(json,
                      {"name", "tag", "active", "position", "rotation", "scale", "components", "children"},
                      "an object");
        });
        std::string name = defaultName;
        Guard([&] { Read(json, "name", name); });
        Count({1, 0});
        Object& object = State().store.CreateObject(std::move(name), &parent);
        ReadCommon(json, object);
        ForEachItem(json, "components",
                    [&](const Json& item) { Guard([&] { AddComponent(item, object); }); });
        ForEachItem(json, "children",
                    [&](const Json& item) { Guard([&] { BuildObject(item, object, "Object"); }); });
        return object;
    }

    // Reads a scene file's settings, builds its roots under `holder`, then resolves its references.
    void BuildScene(const Json& json, Object& holder, SceneSettings& settings) {
        Guard([&] { CheckKeys(json, {"objects", "fixedStep", "timeScale"}, "a scene"); });
        Guard([&] { ReadInRange(json, "fixedStep", settings.fixedStep, SceneSettings::kFixedStep); });
        Guard([&] { ReadInRange(json, "timeScale", settings.timeScale, SceneSettings::kTimeScale); });
        Json objects = json.value("objects", Json::array());
        Push("objects");
        if (!objects.is_array())
            Fail(std::string("expected a list, got ") + objects.type_name());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Push(std::to_string(i));
            Guard([&] { BuildObject(objects[i], holder, "Object"); });
            Pop();
        }
        Pop();
        ResolveReferences(holder, true);
    }

    // Resolves the handle paths gathered while building, from `base`: the template's root, or the
    // holder of a scene's roots.
    void ResolveReferences(Object& base, bool scene) {
        for (Deferred& d : deferred_) {
            path_ = d.jsonPath;
            Guard([&] {
                Object* target = base.Find(d.path);
                if (scene && target == &base)
                    Fail("an empty path names no object in a scene");
                if (!target)
                    Fail("no object at '" + d.path + "' from the file's root");
                d.assign(*target);
            });
        }
        path_.clear();
        deferred_.clear();
    }

    void DeferObject(const std::string& path, std::function<void(Object&)> assign) override {
        deferred_.push_back({path, std::move(assign), path_});
    }

private:
    // Counts objects and bodies about to be made, failing past kMaxObjects or kMaxBodies.
    void Count(Size size) {
        build_.made.objects += size.objects;
        build_.made.bodies += size.bodies;
        ExpectRoomFor({});
    }

    // Fails unless `size` more objects and bodies fit in the file.
    void ExpectRoomFor(Size size) {
        if (build_.made.objects + size.objects > kMaxObjects)
            Fail("more than " + std::to_string(kMaxObjects) +
                 " objects in one file (copies of templates included)");
        if (build_.made.bodies + size.bodies > kMaxBodies)
            Fail("more than " + std::to_string(kMaxBodies) +
                 " rigid bodies in one file (copies of templates included)");
    }

    static bool IsBody(const Component& component) {
        static const TypeInfo* body = Registry::Find("RigidBody");
        return body && body->type == typeid(component);
    }

    struct Deferred {
        std::string path;
        std::function<void(Object&)> assign;
        std::vector<std::string> jsonPath;  // where the handle was written
    };

    template <class Visit>
    void ForEachItem(const Json& json, const char* key, Visit&& visit) {
        auto it = json.find(key);
        if (it == json.end())
            return;
        Push(key);
        if (!it->is_array())
            Fail(std::string("expected a list, got ") + it->type_name());
        for (std::size_t i = 0; i < it->size(); ++i) {
            Push(std::to_string(i));
            visit((*it)[i]);
            Pop();
        }
        Pop();
    }

    // Where an object may be placed: metres from its parent, Euler degrees, and a positive scale.
    static constexpr Range kPosition{-1e5, 1e5};
    static constexpr Range kRotation{-1e4, 1e4};
    static constexpr Range kScale{1e-4, 1e4};

    void ReadCommon(const Json& json, Object& object) {
        std::string tag = object.Tag();
        bool active = object.ActiveSelf();
        Vec3 position = object.LocalPosition(), scale = object.LocalScale();
        Quat rotation = object.LocalRotation();
        Guard([&] { Read(json, "tag", tag); });
        Guard([&] { Read(json, "active", active); });
        Guard([&] { ReadInRange(json, "position", position, kPosition); });
        Guard([&] { ReadInRange(json, "rotation", rotation, kRotation); });
        Guard([&] { ReadInRange(json, "scale", scale, kScale); });
        object.SetTag(std::move(tag));
        object.SetActive(active);
        object.SetLocalPosition(position);
        object.SetLocalRotation(rotation);
        object.SetLocalScale(scale);
    }

    Object& BuildInstance(const Json& json, Object& parent) {
        CheckKeys(json, {"template", "name", "tag", "active", "position", "rotation", "scale"},
                  "a template instance");
        std::string path;
        Read(json, "template", path);
        Push("template");
        if (path.empty())
            Fail("an empty template path");
        path = Normalized(path);
        ExpectInRoot(path);
        if (auto known = build_.sizes.find(path); known != build_.sizes.end())
            ExpectRoomFor(known->second);  // a copy too many is refused before it is built
        Object& copy = Nested([&]() -> Object& { return BuildCopy(path, parent); });
        Pop();
        std::string name = copy.Name();
        Read(json, "name", name);
        copy.SetName(std::move(name));
        ReadCommon(json, copy);
        return copy;
    }

    // Builds a copy of the template at `path` under `parent`, its handles resolved inside the copy.
    // Each template thus holds its own objects only: a chain of templates, each holding the next,
    // costs what its files hold, where storing each with full copies of those inside it cost the
    // square of the chain.
    Object& BuildCopy(const std::string& path, Object& parent) {
        LoadingGuard guard(path);
        TreeLoader loader(path, build_);
        auto text = build_.texts.find(path);
        if (text == build_.texts.end())
            text = build_.texts.emplace(path, loader.Parse()).first;
        loader.ExpectTemplate(text->second);
        const Size before = build_.made;
        Object& root = loader.BuildObject(text->second, parent, fs::path(path).stem().string());
        loader.ResolveReferences(root, false);
        build_.sizes[path] = {build_.made.objects - before.objects, build_.made.bodies - before.bodies};
        return root;
    }

    void AddComponent(const Json& json, Object& object) {
        ExpectObject(json);
        if (!json.contains("type"))
            Fail("a component needs a \"type\"");
        std::string typeName;
        Read(json, "type", typeName);
        const TypeInfo* info = Registry::Find(typeName);
        Push("type");
        if (!info)
            Fail("unknown component type '" + typeName + "'");
        if (!info->createComponent)
            Fail("'" + typeName + "' is a data asset type, not a component");
        Pop();
        Component& component = object.AddComponent(info->createComponent());
        Count({0, IsBody(component) ? 1u : 0u});
        void* instance = info->toInstance(&component);
        for (const auto& item : json.items()) {
            // References, not structured bindings: clang 14 (the fuzz preset's) cannot capture
            // structured bindings in a lambda.
            const std::string& key = item.key();
            const Json& value = item.value();
            if (key == "type")
                continue;
            Guard([&] {
                Push(key);
                if (key == "enabled") {
                    bool enabled = true;
                    FieldCodec<bool>::Read(enabled, value, *this);
                    component.SetEnabled(enabled);
                } else if (const FieldInfo* field = info->FindField(key)) {
                    field->read(instance, value, *this);
                } else {
                    Fail("unknown field '" + key + "' of " + typeName);
                }
                Pop();
            });
        }
    }

    std::vector<Deferred> deferred_;
    Build own_;             // the file's own, unless it is a copy built into another file
    Build& build_ = own_;
};

// Reads a file of fields into a new data asset.
class AssetLoader final : public DataFile {
public:
    using DataFile::DataFile;

    std::shared_ptr<Asset> Build(const Json& json, std::type_index wanted) {
        ExpectObject(json);
        if (!json.contains("type"))
            Fail("a data asset needs a \"type\"; this file is not one");
        std::string typeName;
        Read(json, "type", typeName);
        Push("type");
        const TypeInfo* info = Registry::Find(typeName);
        if (!info)
            Fail("unknown asset type '" + typeName + "'");
        if (!info->createAsset)
            Fail("'" + typeName + "' is a component type, not a data asset");
        const TypeInfo* want = Registry::Find(wanted);
        if (want && want != info)
            Fail("expected a " + want->name + " asset, got " + typeName);
        Pop();
        std::shared_ptr<Asset> asset = info->createAsset();
        void* instance = info->toInstance(asset.get());
        for (const auto& [key, value] : json.items()) {
            if (key == "type")
                continue;
            Push(key);
            const FieldInfo* field = info->FindField(key);
            if (!field)
                Fail("unknown field '" + key + "' of " + typeName);
            field->read(instance, value, *this);
            Pop();
        }
        asset->OnLoaded(*this);
        return asset;
    }
};

Template TemplateAt(const std::string& path) {
    AssetState& state = State();
    auto& templates = state.check ? state.check->templates : state.templates;
    if (auto it = templates.find(path); it != templates.end() && it->second)
        return {it->second, path};
    LoadingGuard guard(path);
    TreeLoader loader(path);
    Json json = loader.Parse();
    loader.ExpectTemplate(json);
    StoreHolder holder;
    Object& root = loader.BuildObject(json, holder.Get(), fs::path(path).stem().string());
    loader.ResolveReferences(root, false);
    root.SetParent(state.check ? state.check->holder.Get() : nullptr, false);
    templates[path] = &root;
    return {&root, path};
}

std::shared_ptr<Asset> AssetAt(const std::string& path, std::type_index type) {
    AssetState& state = State();
    if (auto it = state.assets.find(path); it != state.assets.end()) {
        const TypeInfo* want = Registry::Find(type);
        const Asset& cached = *it->second;
        const TypeInfo* have = Registry::Find(typeid(cached));
        if (want && want != have)
            throw LoadFailure{path + " holds a " + (have ? have->name : "?") + " asset, not a " + want->name,
                              false};
        return it->second;
    }
    LoadingGuard guard(path);
    AssetLoader loader(path);
    std::shared_ptr<Asset> asset = loader.Build(loader.Parse(), type);
    asset->SetAssetPath(path);
    state.assets[path] = asset;
    return asset;
}

// Runs a load asked for from code: an unlocated failure is reported as it is.
template <class T, class Load>
Loaded<T> Catching(Load&& load) {
    try {
        return {load(), {}};
    } catch (const LoadFailure& failure) {
        return {T{}, failure.message};
    }
}

}  // namespace

// ---- SceneFile ----

SceneFile& SceneFile::operator=(SceneFile&& other) noexcept {
    if (this == &other)
        return *this;
    if (Object* o = holder_.Get())
        Assets::Store().DestroyImmediate(*o);
    path_ = std::move(other.path_);
    settings_ = other.settings_;
    holder_ = std::move(other.holder_);
    return *this;
}

SceneFile::~SceneFile() {
    if (Object* o = holder_.Get())
        Assets::Store().DestroyImmediate(*o);
}

void SceneFile::AddTo(World& world) const {
    Object* holder = holder_.Get();
    if (!holder)
        return;
    // One copy of the whole file, so that references between roots point to the copies; the copy
    // stays inactive like its original, so no hook runs until every root is in place.
    Object& copy = world.Instantiate(*holder);
    std::vector<Ref<Object>> activeRoots;
    while (copy.ChildCount() > 0) {
        Object& root = copy.Child(0);
        if (root.ActiveSelf())
            activeRoots.push_back(&root);
        root.SetActive(false);
        root.SetParent(nullptr, false);
    }
    world.DestroyImmediate(copy);
    world.SetFixedStep(settings_.fixedStep);
    world.SetTimeScale(settings_.timeScale);
    // Every root the file leaves active is active before the first hook runs, so the order of the
    // roots in the file does not decide what a hook's lookup finds (a hub listed after its
    // subscribers); an object authored inactive stays out of every lookup.
    world.ActivateRoots(activeRoots);
}

// ---- Assets ----

const std::string& Assets::Root() {
    return State().root;
}

std::string Assets::InstalledRoot() {
    fs::path folder = ExecutableFolder();
    return folder.empty() ? "" : (folder.parent_path() / kInstalledRoot).string();
}

void Assets::SetRoot(std::string root) {
    UnloadAll();
    State().root = std::move(root);
}

std::string Assets::FullPath(std::string_view assetPath) {
    fs::path path(assetPath);
    if (path.is_absolute())
        return path.lexically_normal().string();
    return (fs::path(State().root) / path).lexically_normal().string();
}

Loaded<std::string> Assets::FullPathInRoot(std::string_view assetPath) {
    auto refuse = [&](const std::string& reason) {
        return Loaded<std::string>{{}, "the path '" + std::string(assetPath) + "' " + reason};
    };
    std::unordered_map<std::string, std::string>& inRoot = State().inRoot;
    if (auto known = inRoot.find(std::string(assetPath)); known != inRoot.end())
        return {known->second, {}};
    if (assetPath.find('\0') != std::string_view::npos)
        return refuse("holds a NUL character");
    const fs::path path(assetPath);
    if (path.is_absolute())
        return refuse("is absolute; data files name files inside the asset folder");
    std::error_code error;
    const fs::path root = fs::canonical(State().root, error);
    if (error)
        return refuse("cannot be resolved: the asset folder " + State().root + ": " + error.message());
    const fs::path real = fs::weakly_canonical(fs::path(State().root) / path, error);
    if (error)
        return refuse("cannot be resolved: " + error.message());
    const fs::path inside = real.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        const bool climbs = *path.lexically_normal().begin() == "..";
        return refuse(climbs ? "climbs out of the asset folder" : "leads out of the asset folder through a link");
    }
    return {inRoot.emplace(assetPath, FullPath(assetPath)).first->second, {}};
}

std::string Assets::AssetPathOfFile(const std::string& file) {
    std::error_code error, rootError;
    fs::path absolute = fs::weakly_canonical(fs::absolute(file, error), error);
    fs::path root = fs::weakly_canonical(fs::absolute(State().root, rootError), rootError);
    if (error || rootError)
        return fs::path(file).generic_string();
    fs::path relative = absolute.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return absolute.generic_string();
    return relative.generic_string();
}

std::string Assets::PathOfName(std::string_view nameOrPath) {
    if (EndsWith(nameOrPath, ".json"))
        return Normalized(nameOrPath);
    return Normalized("resources/" + std::string(nameOrPath) + ".json");
}

Loaded<Template> Assets::LoadTemplate(std::string_view assetPath) {
    return Catching<Template>([&] { return TemplateAt(Normalized(assetPath)); });
}

Loaded<std::shared_ptr<Asset>> Assets::LoadAsset(std::string_view nameOrPath, std::type_index type) {
    return Catching<std::shared_ptr<Asset>>([&] { return AssetAt(PathOfName(nameOrPath), type); });
}

Loaded<SceneFile> Assets::ReadScene(std::string_view assetPath) {
    return Catching<SceneFile>([&] {
        std::string path = Normalized(assetPath);
        LoadingGuard guard(path);
        TreeLoader loader(path);
        Json json = loader.Parse();
        loader.ExpectObject(json);
        SceneFile scene;
        scene.path_ = path;
        StoreHolder holder;
        loader.BuildScene(json, holder.Get(), scene.settings_);
        scene.holder_ = holder.Release();
        return scene;
    });
}

std::string Assets::LoadScene(World& world, std::string_view assetPath) {
    Loaded<SceneFile> scene = ReadScene(assetPath);
    if (scene)
        scene.value.AddTo(world);
    return scene.error;
}

std::vector<std::string> Assets::Check(std::string_view assetPath, const Inspect& inspect) {
    AssetState& state = State();
    CheckRun check;
    StoreHolder holder;
    check.holder = &holder.Get();
    struct Active {
        AssetState& state;
        ~Active() { state.check = nullptr; }
    } active{state};
    state.check = &check;
    std::string path = Normalized(assetPath);
    try {
        TreeLoader loader(path);
        Json json = loader.Parse();
        loader.ExpectObject(json);
        if (json.contains("type")) {
            AssetLoader(path).Build(json, typeid(Asset));
        } else if (json.contains("objects")) {
            LoadingGuard guard(path);
            Object& roots = State().store.CreateObject("scene", &holder.Get());
            SceneSettings settings;
            loader.BuildScene(json, roots, settings);
            if (inspect)
                inspect(roots, true);
        } else {
            Template root = TemplateAt(path);
            if (inspect)
                inspect(*root.Get(), false);
        }
    } catch (const LoadFailure& failure) {
        check.problems.push_back(failure.message);
    }
    return std::move(check.problems);
}

World& Assets::Store() {
    return State().store;
}

void Assets::UnloadAll() {
    AssetState& state = State();
    state.templates.clear();
    state.assets.clear();
    state.inRoot.clear();
    state.store.Clear();
}

}  // namespace cf
