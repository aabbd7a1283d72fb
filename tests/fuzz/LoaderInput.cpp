/*
 * Pushes one byte buffer through the loaders in a fixed order, inside a scratch folder that lasts
 * as long as the process. The bytes become a file there, loaded assets are dropped before and
 * after, and a scene or template that loads gets a world of its own, which is played while its
 * transforms are checked. The preference loader runs last on its own file, which is then deleted.
 */
#include "fuzz/LoaderInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/data/SceneManager.h"
#include "platform/run/InputScript.h"
#include "platform/run/Replay.h"

namespace cf::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr float kFrameTime = 1 / 60.0f;
constexpr int kFrames = 3;

// The scratch asset root, made once per process and removed at exit.
class Root {
public:
    Root() {
        // mkdtemp fills in the X characters in place, so it needs a writable string, and the path
        // is taken from that string only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "chainfall-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
        // Copies, not links: the loader refuses a file that a link leads to outside the root.
        fs::copy(CHAINFALL_SOURCE_DIR "/assets", path_, fs::copy_options::recursive);
        Assets::SetRoot(path_.string());
    }
    ~Root() {
        // The error_code overload reports a failed removal through its argument, so nothing is
        // thrown out of a destructor that runs at exit.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

    // Removes what a load may have left: the preference file and what it set aside.
    void Tidy() const {
        // rfind with position 0 is a prefix test: p.json and any name that continues it match,
        // while f.json stays.
        for (const auto& entry : fs::directory_iterator(path_))
            if (entry.path().filename().string().rfind("p.json", 0) == 0)
                fs::remove(entry.path());
    }

private:
    fs::path path_;
};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Walks down the tree through the children, so checking each root covers every object; the first
// bad value ends the process.
void CheckFinite(const Object& object) {
    Quat q = object.LocalRotation();
    if (Finite(object.LocalPosition()) && Finite(object.LocalScale()) && std::isfinite(q.x) &&
        std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) {
        for (std::size_t i = 0; i < object.ChildCount(); ++i) CheckFinite(object.Child(i));
        return;
    }
    std::fprintf(stderr, "a value that is not finite reached the world, on object \"%s\"\n",
                 object.Name().c_str());
    std::abort();
}

// Plays a few frames of what loaded, checking the world before and after.
void Play(World& world) {
    // The loop runs kFrames + 1 times but steps only kFrames times: with 3, the world is checked
    // once as loaded and once after each of the three frames.
    for (int frame = 0; frame <= kFrames; ++frame) {
        for (std::size_t i = 0; i < world.RootCount(); ++i) CheckFinite(world.RootAt(i));
        if (frame < kFrames)
            world.Frame(kFrameTime);
    }
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

void FeedLoaders(const std::uint8_t* data, std::size_t size) {
    static Root root;
    const std::string file = root / "f.json";
    WriteFile(file, data, size);
    // The name f.json stays the same while its bytes change with each call, so nothing loaded
    // under it may carry over from the previous input.
    Assets::UnloadAll();

    if (Loaded<SceneFile> scene = Assets::ReadScene("f.json")) {
        World world;
        scene.value.AddTo(world);
        Play(world);
    }
    if (Loaded<Template> level = Assets::LoadTemplate("f.json")) {
        World world;
        world.Instantiate(*level.value.Get());
        Play(world);
    }
    Assets::LoadAsset("f.json");
    InputScript::Load(file, kFrameTime);
    Replay::Load(file);
    {
        World world;
        world.Get<SceneManager>().ReadBuildList("f.json");
    }
    const std::string prefs = root / "p.json";
    WriteFile(prefs, data, size);
    Prefs::Open(prefs);
    Prefs::Close();
    root.Tidy();
    Assets::UnloadAll();
}

}  // namespace cf::fuzz
