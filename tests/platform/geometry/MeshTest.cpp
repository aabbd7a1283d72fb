// Mesh assets: made in code, read from JSON and from the binary form, rejected with the field named.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Assets.h"
#include "platform/geometry/Mesh.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

using ::testing::HasSubstr;

// A unit right-angled wedge's four corners and four faces, wound outwards.
std::shared_ptr<Mesh> Tetrahedron() {
    // Corner order decides which way a face looks. For 0, 2, 1 the edges (0, 1, 0) and (1, 0, 0)
    // have the cross product (0, 0, -1), which points away from the fourth corner. No normals are
    // passed, so Make has to work them out.
    return Mesh::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
}

// Gives each test an asset root of its own, filled by Write, and puts the old root back
// afterwards.
class MeshFiles : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoot(folder_.Path().string()); }
    void TearDown() override { Assets::SetRoot(previous_); }

    void Write(const std::string& name, const std::string& text) { WriteText(folder_ / name, text); }

    TempFolder folder_;
    // Read while the fixture is being constructed, before SetUp changes the root; read any later,
    // it would hold the temporary folder.
    std::string previous_ = Assets::Root();
};

TEST(MeshMade, NormalsComeFromTheFacesAroundEachPosition) {
    std::shared_ptr<Mesh> mesh = Tetrahedron();
    ASSERT_EQ(mesh->normals.size(), 4u);
    // The corner at the origin touches the three axis faces: its normal points away along (-1, -1, -1).
    const float third = -1 / std::sqrt(3.0f);
    EXPECT_NEAR(mesh->normals[0].x, third, 1e-5f);
    EXPECT_NEAR(mesh->normals[0].y, third, 1e-5f);
    EXPECT_NEAR(mesh->normals[0].z, third, 1e-5f);
    // Measured from the origin, from which the other three corners are each 1 away.
    EXPECT_NEAR(mesh->BoundingRadius(), 1, 1e-6f);
    const std::uint64_t before = mesh->Revision();
    mesh->MarkChanged();
    // Revision tells users of a mesh that its data changed; only a different number is required,
    // not a larger one.
    EXPECT_NE(mesh->Revision(), before);
}

TEST(MeshMade, EveryPrimitiveBakesToTheSizeItIsDrawnAt) {
    // Half extents along X and Y of each built-in mesh as drawn (Primitive.h).
    const struct {
        Primitive primitive;
        float halfWidth, halfHeight;
    } cases[] = {{Primitive::Box, 0.5f, 0.5f},
                 {Primitive::Sphere, 0.5f, 0.5f},
                 {Primitive::Capsule, 0.5f, 1.0f},
                 {Primitive::Cylinder, 0.5f, 1.0f},
                 {Primitive::Quad, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.primitive));
        std::shared_ptr<Mesh> mesh = Mesh::FromPrimitive(c.primitive);
        // Check returns the fault as text, so an empty string means a valid mesh.
        EXPECT_TRUE(mesh->Check().empty()) << mesh->Check();
        float width = 0, height = 0;
        for (Vec3 p : mesh->positions) {
            // The largest absolute coordinate equals the half extent because the shapes are
            // centred on the origin.
            width = std::max(width, std::fabs(p.x));
            height = std::max(height, std::fabs(p.y));
        }
        EXPECT_NEAR(width, c.halfWidth, 1e-5f);
        EXPECT_NEAR(height, c.halfHeight, 1e-5f);
    }
}

TEST(MeshBinary, RoundTripsAndRefusesDamage) {
    std::shared_ptr<Mesh> mesh = Tetrahedron();
    const std::string bytes = mesh->EncodeBinary();
    Mesh back;
    ASSERT_EQ(Mesh::DecodeBinary(bytes, back), "");
    // Compared exactly and not within a tolerance: the binary form must not lose a single bit of a
    // float.
    EXPECT_EQ(back.positions, mesh->positions);
    EXPECT_EQ(back.normals, mesh->normals);
    EXPECT_EQ(back.indices, mesh->indices);

    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } damaged[] = {
        {"empty", "", "not a mesh file"},
        {"other magic", "CFMESH2\n" + bytes.substr(8), "not a mesh file"},
        {"short", bytes.substr(0, bytes.size() - 1), "where its header announces"},
        {"long", bytes + "x", "where its header announces"},
        {"header only", bytes.substr(0, 12), "header is damaged"},
    };
    for (const auto& d : damaged) {
        Mesh untouched;
        EXPECT_THAT(Mesh::DecodeBinary(d.bytes, untouched), HasSubstr(d.fault)) << d.name;
        // A failed decode must leave the target mesh as it was, with no partly read data in it.
        EXPECT_TRUE(untouched.positions.empty()) << d.name;
    }
}

TEST_F(MeshFiles, InlineAndBinaryFilesGiveTheSameMesh) {
    // Has no normals, so loading must derive them, whereas the binary file carries the ones it was
    // encoded with.
    Write("Inline.json",
          R"({"type": "Mesh", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
              "indices": [0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]})");
    Write("Tetra.mesh", Tetrahedron()->EncodeBinary());
    Write("Binary.json", R"({"type": "Mesh", "file": "Tetra.mesh"})");
    Loaded<std::shared_ptr<Mesh>> inline_ = Assets::Load<Mesh>("Inline.json");
    Loaded<std::shared_ptr<Mesh>> binary = Assets::Load<Mesh>("Binary.json");
    ASSERT_TRUE(inline_) << inline_.error;
    ASSERT_TRUE(binary) << binary.error;
    EXPECT_EQ(inline_.value->positions, binary.value->positions);
    EXPECT_EQ(inline_.value->indices, binary.value->indices);
    ASSERT_EQ(inline_.value->normals.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Allows a small tolerance, because one side was computed on loading and the other was
        // read back.
        EXPECT_NEAR(inline_.value->normals[i].x, binary.value->normals[i].x, 1e-6f);
        EXPECT_NEAR(inline_.value->normals[i].y, binary.value->normals[i].y, 1e-6f);
    }
}

TEST_F(MeshFiles, BadFilesNameTheFileAndTheField) {
    // 30 bytes are enough for the header to be read but too few for the data it announces.
    Write("Short.mesh", Tetrahedron()->EncodeBinary().substr(0, 30));
    // A pipe with no writer would block a plain open for reading, so the loader has to refuse it
    // by its kind.
    ASSERT_EQ(mkfifo((folder_ / "Pipe.mesh").c_str(), 0600), 0);
    const struct {
        const char* json;
        const char* where;
        const char* fault;
    } cases[] = {
        {R"({"type": "Mesh", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 3]})",
         "/indices/2", "index 3 is outside the 3 positions"},
        {R"({"type": "Mesh", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1]})", "/indices",
         "not a whole number of triangles"},
        {R"({"type": "Mesh", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "normals": [[0, 0, 1]],
             "indices": [0, 1, 2]})",
         "/normals", "1 normals for 3 positions"},
        {R"({"type": "Mesh", "positions": [[0, 0]], "indices": []})", "/positions/0", "expected"},
        {R"({"type": "Mesh", "file": "Missing.mesh"})", "/file", "cannot read the mesh file 'Missing.mesh'"},
        {R"({"type": "Mesh", "file": "Short.mesh"})", "/file", "where its header announces"},
        {R"({"type": "Mesh", "file": "Pipe.mesh"})", "/file", "not a regular file"},
        {R"({"type": "Mesh", "file": "/dev/zero"})", "/file", "the path '/dev/zero' is absolute"},
        {R"({"type": "Mesh", "file": "Short.mesh", "indices": [0, 1, 2]})", "/file", "not both"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // A separate name for each case ties the error to this very file, as in "Bad0.json:
        // /indices/2".
        const std::string name = "Bad" + std::to_string(i++) + ".json";
        SCOPED_TRACE(name);
        Write(name, c.json);
        Loaded<std::shared_ptr<Mesh>> loaded = Assets::Load<Mesh>(name);
        EXPECT_FALSE(loaded);
        EXPECT_THAT(loaded.error, HasSubstr(name + ": " + c.where));
        EXPECT_THAT(loaded.error, HasSubstr(c.fault));
    }
}

}  // namespace
}  // namespace cf::test
