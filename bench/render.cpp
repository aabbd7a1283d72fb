// The drawing benchmark: frame time at 540 x 960 in a hidden window (off screen with
// SDL_VIDEODRIVER=offscreen; Mesa's llvmpipe here) for a crowd of ragdolls drawn as capsules, a few
// level props, and a canvas of bars and texts. Prints per crowd size the mean, 95th- and
// 99th-percentile milliseconds per frame (events, the world's frame with its Draw, the buffer swap,
// and the wait for the rasteriser to finish). With --scene, measures a scene file instead (an asset
// path, its own UI only). --shadows on, off, or off,on draws the light's shadow map or not (default
// on); with both, they take turns every ten frames in one window and get a row each. --shadow-map
// sets the map's texels a side (default the renderer's, 1024). --props draws the pegs and the floor
// with a material asset (such as one with a pattern) instead of plain colours, to price a look.
// LP_NUM_THREADS sets llvmpipe's rasteriser threads (default: one per core).
//
//   bench_render [--capsules 500,1500,3000] [--frames 300] [--warmup 30] [--ui 50] [--shadows off,on]
//                [--shadow-map 1024] [--props materials/Saw.json] [--screenshot OUT.png]
//   bench_render --scene scenes/Sample.json [--frames 300] [--warmup 30] [--shadows off,on]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonActions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/window/Window.h"

namespace {

using namespace cf;

constexpr int kPartsPerRagdoll = 11;

struct Options {
    std::vector<int> capsules{500, 1500, 3000};
    int frames = 300;
    int warmup = 30;
    int ui = 50;
    std::vector<bool> shadows{true};
    int shadowMap = 0;  // the renderer's own size
    std::string screenshot;
    std::string scene;
    std::string props;  // a material asset for the pegs and the floor; empty: plain colours
};

std::shared_ptr<Material> MakeMaterial(Color color) {
    auto material = std::make_shared<Material>();
    material->color = color;
    return material;
}

// One ragdoll: eleven bones as child objects, each drawn as a capsule by one skinned renderer.
void AddRagdoll(World& world, Vec3 at, float turn, const std::shared_ptr<Material>& material) {
    struct Part {
        Vec3 position;
        Vec3 euler;
        float radius, height;
    } parts[kPartsPerRagdoll] = {{{0, 0.95f, 0}, {}, 0.15f, 0.4f},
                                 {{0, 1.3f, 0}, {}, 0.15f, 0.45f},
                                 {{0, 1.68f, 0}, {}, 0.12f, 0.26f},
                                 {{0.45f, 1.4f, 0}, {0, 0, 90}, 0.06f, 0.7f},
                                 {{-0.45f, 1.4f, 0}, {0, 0, 90}, 0.06f, 0.7f},
                                 {{0.3f, 1.15f, 0}, {0, 0, 45}, 0.06f, 0.7f},
                                 {{-0.3f, 1.15f, 0}, {0, 0, -45}, 0.06f, 0.7f},
                                 {{0.12f, 0.6f, 0}, {}, 0.08f, 0.45f},
                                 {{0.12f, 0.2f, 0}, {}, 0.07f, 0.4f},
                                 {{-0.12f, 0.6f, 0}, {}, 0.08f, 0.45f},
                                 {{-0.12f, 0.2f, 0}, {}, 0.07f, 0.4f}};
    Object& guy = world.CreateObject("Guy");
    guy.SetPosition(at);
    guy.SetEulerAngles({0, 0, turn});
    SkinnedRenderer& skin = world.CreateObject("Body", &guy).AddComponent<SkinnedRenderer>();
    for (const Part& p : parts) {
        Object& bone = world.CreateObject("Bone", &guy);
        bone.SetLocalPosition(p.position);
        bone.SetLocalEulerAngles(p.euler);
        BonePart part;
        part.bone = &bone;
        part.radius = p.radius;
        part.height = p.height;
        skin.bones.push_back(part);
    }
    skin.SetMaterial(material);
}

// A wall of ragdolls in front of the camera, all in view up to 1,500 capsules, plus pegs and a floor.
void BuildScene(World& world, int capsules, const std::shared_ptr<Material>& props) {
    Object& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetPosition({0, 11, -24});
    camera.AddComponent<Camera>();
    world.CreateObject("Sun").AddComponent<Light>().GetObject().SetEulerAngles({50, 30, 0});
    world.Get<Renderer>().SetSky(std::make_shared<Material>());

    auto person = MakeMaterial({1.0f, 0.55f, 0.2f, 1});
    int ragdolls = capsules / kPartsPerRagdoll;
    const int columns = 8;
    for (int i = 0; i < ragdolls; ++i) {
        float x = -6 + 1.7f * static_cast<float>(i % columns),
              y = -2.5f + 1.6f * static_cast<float>(i / columns);
        AddRagdoll(world, {x, y, static_cast<float>(i % 3)}, (i % 2 ? 20.0f : -20.0f), person);
    }
    auto peg = props ? props : MakeMaterial({0.35f, 0.4f, 0.5f, 1});
    for (int i = 0; i < capsules - ragdolls * kPartsPerRagdoll; ++i) {
        Object& object = world.CreateObject("Peg");
        object.SetPosition(
            {-9.5f + 2.0f * static_cast<float>(i % 10), 1.5f + 3.0f * static_cast<float>(i / 10), 3});
        object.SetEulerAngles({90, 0, 0});
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = Primitive::Capsule;
        renderer.SetMaterial(peg);
    }
    Object& floor = world.CreateObject("Floor");
    floor.SetPosition({0, -3, 2});
    floor.SetLocalScale({30, 1, 10});
    floor.AddComponent<MeshRenderer>().SetMaterial(props ? props : MakeMaterial({0.92f, 0.92f, 0.95f, 1}));
}

// A canvas of `count` elements as a busy game screen has: filled progress bars on a dark backing (two
// images each) and score texts, alternating, down the left half of the screen.
void BuildInterface(World& world, int count) {
    Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto element = [&](const std::string& name, Object& parent, Vec2 position, Vec2 size) -> Object& {
        Object& object = world.CreateObject(name, &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return object;
    };
    for (int i = 0; i < count; ++i) {
        Vec2 at{40, -40 - 36.0f * static_cast<float>(i)};
        if (i % 2 == 0) {
            Object& back = element("Bar", canvas, at, {400, 28});
            back.AddComponent<UIImage>().color = {0, 0, 0, 0.4f};
            Object& fill = element("Fill", back, {0, 0}, {400, 28});
            UIImage& image = fill.AddComponent<UIImage>();
            image.color = {0.2f, 0.9f, 0.3f, 1};
            image.imageType = ImageType::Filled;
            image.SetFillAmount(static_cast<float>(i % 7) / 7.0f);
        } else {
            Object& label = element("Score", canvas, at + Vec2{560, 0}, {440, 36});
            Text& text = label.AddComponent<Text>();
            text.text = "Score " + std::to_string(i * 37);
            text.fontSize = 32;
            text.alignment = TextAnchor::MiddleRight;
        }
    }
}

// The frame times of one shadow setting, and the renderer's counts in its last frame.
struct Figures {
    double mean = 0, p95 = 0, p99 = 0;
    Renderer::Stats stats;
};

// Frames in a row with one shadow setting before the next takes its turn.
constexpr int kTurn = 10;

// Times the frames; the shadow settings take turns of kTurn frames, so that a change in the machine's
// load weighs on each of them alike. Each setting gets `options.frames` frames after the warm-up.
std::vector<Figures> Measure(Window& window, World& world, const Options& options) {
    const std::size_t settings = options.shadows.size();
    std::vector<std::vector<double>> ms(settings);
    std::vector<Figures> figures(settings);
    Renderer& renderer = world.Get<Renderer>();
    const int total = options.warmup + options.frames * static_cast<int>(settings);
    for (int frame = 0; frame < total; ++frame) {
        const std::size_t setting = static_cast<std::size_t>(frame / kTurn) % settings;
        renderer.SetShadows(options.shadows[setting]);
        auto start = std::chrono::steady_clock::now();
        window.PollEvents();
        world.Frame(1 / 60.0f);
        window.Present();
        window.Finish();  // count the rasterising that the swap may leave running
        auto end = std::chrono::steady_clock::now();
        if (frame >= options.warmup)
            ms[setting].push_back(std::chrono::duration<double, std::milli>(end - start).count());
        figures[setting].stats = renderer.LastStats();
    }
    for (std::size_t i = 0; i < settings; ++i) {
        figures[i].mean = bench::Mean(ms[i]);
        figures[i].p95 = bench::Percentile(ms[i], 0.95);
        figures[i].p99 = bench::Percentile(ms[i], 0.99);
    }
    return figures;
}

// "on", "off" or a comma-separated list of them; anything else reads as on.
std::vector<bool> ParseSwitches(const char* text) {
    std::vector<bool> switches;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, ',');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        switches.push_back(std::string(p, length) != "off");
        p += length + (end ? 1 : 0);
    }
    return switches.empty() ? std::vector<bool>{true} : switches;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--capsules"))
            o.capsules = bench::ParseList(argv[i + 1]);
        if (!std::strcmp(argv[i], "--frames"))
            o.frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--warmup"))
            o.warmup = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--ui"))
            o.ui = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--screenshot"))
            o.screenshot = argv[i + 1];
        if (!std::strcmp(argv[i], "--scene"))
            o.scene = argv[i + 1];
        if (!std::strcmp(argv[i], "--shadows"))
            o.shadows = ParseSwitches(argv[i + 1]);
        if (!std::strcmp(argv[i], "--shadow-map"))
            o.shadowMap = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--props"))
            o.props = argv[i + 1];
    }
    return o;
}

// Opens a hidden window, builds the scene with `build` and prints a row of figures per shadow
// setting; false when no window can be opened or the scene cannot be built.
template <class Build>
bool Run(const Options& options, const std::string& name, Build build) {
    World world;
    WindowOptions windowOptions;
    windowOptions.visible = false;
    windowOptions.vsync = false;
    windowOptions.overlay = false;
    auto window = Window::Open(world, windowOptions);
    if (!window || !build(world))
        return false;
    if (options.shadowMap > 0)
        world.Get<Renderer>().SetShadowMapSize(options.shadowMap);
    const std::vector<Figures> figures = Measure(*window, world, options);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figures& f = figures[i];
        const std::string label = name + (options.shadows[i] ? ", shadows" : ", no shadows");
        std::printf("%34s %8d %8d %8d %10.2f %10.2f %10.2f %8.0f\n", label.c_str(), f.stats.meshInstances,
                    f.stats.shadowCasters, f.stats.drawCalls, f.mean, f.p95, f.p99, 1000 / f.mean);
    }
    if (!options.screenshot.empty())
        SaveScreenshot(world, options.screenshot, 540, 960);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    auto console =
        Log::AddSink(std::make_shared<ConsoleSink>(LevelBit(LogLevel::Warning) | LevelBit(LogLevel::Error)));
    std::printf("%34s %8s %8s %8s %10s %10s %10s %8s\n", "scene", "drawn", "casters", "calls", "mean ms",
                "p95 ms", "p99 ms", "fps");
    std::shared_ptr<Material> props;
    if (!options.props.empty()) {
        Loaded<std::shared_ptr<Material>> loaded = Assets::Load<Material>(options.props);
        if (!loaded) {
            std::fprintf(stderr, "bench_render: %s\n", loaded.error.c_str());
            return 1;
        }
        props = loaded.value;
    }
    if (!options.scene.empty()) {
        return Run(options, options.scene,
                   [&](World& world) {
                       std::string error = Assets::LoadScene(world, options.scene);
                       if (!error.empty())
                           std::fprintf(stderr, "bench_render: %s\n", error.c_str());
                       return error.empty();
                   })
                   ? 0
                   : 1;
    }
    for (int capsules : options.capsules) {
        if (!Run(options, std::to_string(capsules) + " capsules", [&](World& world) {
                BuildScene(world, capsules, props);
                BuildInterface(world, options.ui);
                return true;
            }))
            return 1;
    }
    return 0;
}
