// `chainfall --make-shards`: the props it writes load, their pieces fill the prop's volume as closed
// solids, the same seed writes the same bytes, and bad requests are refused before anything is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "game/hazards/BreakScr.h"
#include "game/hazards/GlassDisapear.h"
#include "game/hazards/GlassScr.h"
#include "platform/core/Object.h"
#include "platform/data/Assets.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SolidMass.h"
#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// An asset root with the materials the props name.
struct PropFolder {
    // Each PropFolder is an asset root of its own, so cases and seeds cannot see one another's
    // files.
    test::TempFolder folder;
    // Creates only "materials". The maker has to create "templates" and "meshes" itself, which
    // lets the refusal tests take their absence as proof that nothing was written.
    PropFolder() {
        std::filesystem::create_directories(folder.Path() / "materials");
        for (const char* material : {"Glass.json", "Ledge.json"})
            std::filesystem::copy_file(CHAINFALL_SOURCE_DIR "/assets/materials/" + std::string(material),
                                       folder.Path() / "materials" / material);
    }
    std::string Root() const { return folder.Path().string(); }
    // Puts the flag first and runs with this folder as the asset root. The result is returned
    // unjudged, since several tests expect a refusal.
    test::RunResult Make(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"--make-shards"};
        all.insert(all.end(), args.begin(), args.end());
        return test::RunChainfall(all, Root());
    }
};

// Every edge of the mesh, its corners matched by position (within the rounding of the files),
// belongs to exactly two triangles. Slivers whose corners match are left out: a cut that passes
// within that rounding of a corner leaves one, without area.
bool Closed(const Mesh& mesh) {
    // Maps each corner to the lowest index that stands for its position. Positions A, B, A give 0,
    // 1, 0, so triangles that store their own copies of a corner still share edges.
    std::vector<int> weld(mesh.positions.size());
    for (std::size_t i = 0; i < weld.size(); ++i) {
        weld[i] = static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (Distance(mesh.positions[i], mesh.positions[j]) < 1e-4f) {
                // Takes weld[j], not j, so a match with an already welded corner leads to the same
                // representative. Entries below i are final by then.
                weld[i] = weld[j];
                break;
            }
    }
    // Counts how many triangles use each edge. The key holds the smaller index first, so an edge
    // walked as 2 to 5 and as 5 to 2 is one entry.
    std::map<std::pair<int, int>, int> edges;
    // Written as t + 2 < size so that a trailing incomplete triple is never read and an empty list
    // does not wrap below zero.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        int corner[3];
        for (std::size_t e = 0; e < 3; ++e) corner[e] = weld[static_cast<std::size_t>(mesh.indices[t + e])];
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0])
            continue;
        // The modulo closes the triangle: corners 0-1, 1-2, then 2-0.
        for (std::size_t e = 0; e < 3; ++e) ++edges[std::minmax(corner[e], corner[(e + 1) % 3])];
    }
    // A count of 1 is the rim of a hole, and 3 or more means extra faces on the edge. A
    // tetrahedron has 4 triangles and so 12 uses over 6 edges, 2 each.
    for (const auto& [edge, count] : edges)
        if (count != 2)
            return false;
    // Without this, a mesh with no triangles, or with slivers only, would pass the loop unchecked.
    return !edges.empty();
}

class ShardMakerTest : public ::testing::Test {
protected:
    // The asset root is static and outlives a test. Restoring it here also covers a test that a
    // failed ASSERT leaves early.
    ~ShardMakerTest() override { Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets"); }
};

TEST_F(ShardMakerTest, PiecesAreClosedSolidsThatFillTheProp) {
    struct Case {
        const char* kind;
        const char* name;
        Vec3 size;
        int pieces;
    };
    for (Case c : {Case{"glass", "Pane", {4, 0.08f, 3}, 12}, Case{"glass", "Few", {1, 0.05f, 1}, 2},
                   Case{"crumble", "Block", {2.2f, 0.3f, 3}, 8}}) {
        SCOPED_TRACE(c.name);
        PropFolder props;
        // std::to_string prints six decimals, so 0.08f reaches the command line as 0.080000.
        test::RunResult run = props.Make({c.kind, c.name, std::to_string(c.size.x), std::to_string(c.size.y),
                                          std::to_string(c.size.z), "--pieces", std::to_string(c.pieces)});
        ASSERT_EQ(run.status, 0) << run.out;
        // The template path below is relative to the asset root, so the root must point at this
        // prop's folder before anything is loaded.
        Assets::SetRoot(props.Root());
        Loaded<Template> prop = Assets::LoadTemplate("templates/" + std::string(c.name) + ".json");
        ASSERT_TRUE(prop) << prop.error;
        const bool glass = std::string(c.kind) == "glass";
        const Object& root = *prop.value.Get();
        // Glass keeps its pieces under "Breaked", beside the whole pane; a crumbling prop has them
        // directly under its root.
        const Object* holder = glass ? root.Find("Breaked") : &root;
        ASSERT_NE(holder, nullptr);
        if (glass) {
            EXPECT_FALSE(holder->ActiveSelf()) << "the shattered pane waits";
            ASSERT_NE(root.Find("Pane")->GetComponent<GlassScr>(), nullptr);
            // The component's reference must lead to the very object in this template that holds
            // the pieces.
            EXPECT_EQ(root.Find("Pane")->GetComponent<GlassScr>()->breaked.Get(), holder);
        } else {
            ASSERT_NE(root.GetComponent<BreakScr>(), nullptr);
            EXPECT_EQ(root.GetComponent<BreakScr>()->envelope.Get(), root.Find("Shell"));
        }
        double volume = 0;
        int pieces = 0;
        for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
            const Object& piece = holder->Child(i);
            // A crumbling prop's root also holds "Shell", so children without a hull are passed
            // over and do not count as pieces.
            auto* hull = piece.GetComponent<ConvexHullCollider>();
            if (!hull)
                continue;
            ++pieces;
            SCOPED_TRACE(piece.Name());
            EXPECT_TRUE(Closed(*hull->mesh));
            const SolidMass solid = SolidMass::Of(hull->mesh->positions, hull->mesh->indices);
            EXPECT_GT(solid.volume, 0);
            EXPECT_LT(Length(solid.centroid), 1e-3f) << "the mesh lies around the piece's place";
            volume += solid.volume;
            ASSERT_NE(piece.GetComponent<RigidBody>(), nullptr);
            // Crumbling pieces start kinematic, held in place, while glass pieces are dynamic from
            // the start and wait only because their holder is inactive.
            EXPECT_EQ(piece.GetComponent<RigidBody>()->IsKinematic(), !glass);
            EXPECT_EQ(piece.GetComponent<GlassDisapear>() != nullptr, glass);
        }
        EXPECT_EQ(pieces, c.pieces);
        // The Block is 2.2 x 0.3 x 3 = 1.98 cubic metres, so its pieces may differ from that by
        // 0.00198 in all. A lost piece or a real overlap moves the sum further than that.
        const double whole = static_cast<double>(c.size.x) * c.size.y * c.size.z;
        EXPECT_NEAR(volume, whole, whole * 1e-3);
        // The next case uses another root, so what was loaded from this one is dropped first.
        Assets::UnloadAll();
    }
}

TEST_F(ShardMakerTest, TheSameSeedWritesTheSameBytes) {
    PropFolder first, second, other;
    const std::vector<std::string> args{"glass", "Pane", "3", "0.1", "2", "--pieces", "6", "--seed", "9"};
    ASSERT_EQ(first.Make(args).status, 0);
    ASSERT_EQ(second.Make(args).status, 0);
    std::vector<std::string> reseeded = args;
    // Relies on the seed's value being the last argument; anything appended to `args` would be
    // replaced instead.
    reseeded.back() = "10";
    ASSERT_EQ(other.Make(reseeded).status, 0);
    // With six pieces, these are the template and the first and last piece.
    for (const char* file : {"templates/Pane.json", "meshes/Pane/Piece0.json", "meshes/Pane/Piece5.json"}) {
        SCOPED_TRACE(file);
        const std::string text = test::ReadText(first.folder.Path() / file);
        // Two missing files would both read as empty and compare equal.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text, test::ReadText(second.folder.Path() / file));
    }
    EXPECT_NE(test::ReadText(first.folder.Path() / "meshes/Pane/Piece0.json"),
              test::ReadText(other.folder.Path() / "meshes/Pane/Piece0.json"));
}

// The maker replaces its own files (a second run over the first) and new ones, and nothing else: a
// file there that it did not write (an authored template, a mesh, a link) stops it before it
// writes anything, named in the error, unless --force is given.
TEST_F(ShardMakerTest, AFileItDidNotWriteIsKeptAndNamedUnlessForced) {
    const std::string authored = R"({"name": "Person", "children": []})";
    struct Case {
        const char* name;
        const char* file;  // the file in the way, under the asset root
        bool link;         // a link to a file made by the maker, outside the asset root
    };
    const Case cases[] = {
        {"an authored template", "templates/Person.json", false},
        {"an authored mesh", "meshes/Person/Piece3.json", false},
        {"a link", "templates/Person.json", true},
    };
    // Four pieces are numbered 0 to 3, so the authored Piece3.json is the last mesh in the way. A
    // maker that checked each file just before writing it would already have left earlier pieces
    // behind.
    const std::vector<std::string> args{"crumble", "Person", "2", "2", "2", "--pieces", "4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropFolder props;
        test::TempFolder outside;
        const std::filesystem::path file = props.folder.Path() / c.file;
        std::filesystem::create_directories(file.parent_path());
        // The link's target carries the maker's own first line, so it must be refused for being a
        // link, not for its content.
        const std::string kept = c.link ? "// Made by chainfall --make-shards crumble Other\n{}" : authored;
        if (c.link) {
            test::WriteText(outside / "target.json", kept);
            std::filesystem::create_symlink(outside / "target.json", file);
        } else {
            test::WriteText(file, kept);
        }
        const test::RunResult refused = props.Make(args);
        // Status 1, where a malformed request gives 2: the request is valid, but the folder stands
        // in its way.
        EXPECT_EQ(refused.status, 1);
        ASSERT_EQ(refused.errLines.size(), 1u);
        EXPECT_THAT(refused.errLines[0], HasSubstr(file.string() + " was not made by --make-shards"));
        EXPECT_THAT(refused.errLines[0], HasSubstr("--force"));
        // Reading follows a link, so this covers the target's text; the next line checks that the
        // link itself is still there.
        EXPECT_EQ(test::ReadText(file), kept);
        EXPECT_EQ(std::filesystem::is_symlink(file), c.link);
        // The file in the way is exempt and any other must be absent. For the authored mesh,
        // neither the template nor Piece0 may exist.
        for (const char* other : {"templates/Person.json", "meshes/Person/Piece0.json"})
            EXPECT_TRUE(other == std::string(c.file) || !std::filesystem::exists(props.folder.Path() / other))
                << other << ": nothing is written";

        const test::RunResult forced =
            props.Make({"crumble", "Person", "2", "2", "2", "--pieces", "4", "--force"});
        EXPECT_EQ(forced.status, 0) << forced.out;
        EXPECT_FALSE(std::filesystem::is_symlink(file)) << "a link is replaced, not written through";
        // Only the link case creates a target; in the others the file does not exist and reads as
        // empty.
        EXPECT_EQ(test::ReadText(outside / "target.json"), c.link ? kept : "") << "the link's target stays";
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(test::ReadText(props.folder.Path() / c.file).rfind("// Made by chainfall --make-shards", 0),
                  0u);
        // The forced run left the maker's first line in every file, so a plain run may now replace
        // them.
        EXPECT_EQ(props.Make(args).status, 0) << "its own files it replaces without being told";
    }
}

TEST_F(ShardMakerTest, BadRequestsAreRefusedAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A nan compares false with both bounds, so a plain below-or-above test would let it through.
    // The piece counts 1 and 65 lie just outside 2 to 64.
    const Case cases[] = {
        {{"mirror", "M", "1", "1", "1"}, "the kind is 'glass' or 'crumble', not 'mirror'"},
        {{"glass", "../Escape", "1", "1", "1"}, "the name '../Escape' must be 1 to 64 letters"},
        {{"glass", "P", "1", "0", "1"}, "each size must lie in 0.01 to 100 metres"},
        {{"glass", "P", "1", "nan", "1"}, "each size must lie in 0.01 to 100 metres"},
        {{"crumble", "P", "1", "1", "1e9"}, "each size must lie in 0.01 to 100 metres"},
        {{"crumble", "P", "1", "1", "1", "--pieces", "1"}, "--pieces: expected 2 to 64 pieces"},
        {{"crumble", "P", "1", "1", "1", "--pieces", "65"}, "--pieces: expected 2 to 64 pieces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        PropFolder props;
        test::RunResult run = props.Make(c.args);
        EXPECT_EQ(run.status, 2);
        ASSERT_FALSE(run.errLines.empty());
        EXPECT_THAT(run.errLines[0], HasSubstr(c.error));
        EXPECT_FALSE(std::filesystem::exists(props.folder.Path() / "templates"));
        EXPECT_FALSE(std::filesystem::exists(props.folder.Path() / "meshes"));
    }
}

}  // namespace
}  // namespace cf
