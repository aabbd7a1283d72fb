#pragma once
// Sorts one frame's mesh instances into draw batches: opaque instances grouped by mesh (built-in
// meshes, then Mesh assets in the order first seen), then blended instances farthest first, split
// into runs of one mesh. Instances with a material pattern go into batches of their own (see
// MeshBatch::patterned). Keeps its buffers from frame to frame.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/FrameData.h"

namespace cf::gl {

class BatchBuilder {
public:
    // `depth` is the distance along the camera's view direction; used for blended instances.
    void Add(Primitive mesh, MeshDetail detail, const MeshInstance& instance, bool blended, float depth);
    void Add(const std::shared_ptr<const Mesh>& mesh, const MeshInstance& instance, bool blended,
             float depth);
    // Writes the batches into `out` (replacing what it held) and starts over.
    void Finish(MeshList& out);

private:
    struct Blended {
        float depth;
        Primitive mesh;
        MeshDetail detail;
        std::shared_ptr<const Mesh> custom;
        MeshInstance instance;
    };
    struct Custom {
        std::shared_ptr<const Mesh> mesh;
        bool patterned;
        std::vector<MeshInstance> instances;
    };

    std::array<std::vector<MeshInstance>, kPrimitiveCount * kMeshDetailCount * 2>
        opaque_;                  // by mesh, then detail, then plain or patterned
    std::vector<Custom> custom_;  // opaque Mesh assets, first seen first
    // Index in custom_ by mesh, for plain and for patterned instances.
    std::array<std::unordered_map<const Mesh*, std::size_t>, 2> customSlot_;
    std::vector<Blended> blended_;
};

}  // namespace cf::gl
