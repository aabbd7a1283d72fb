#pragma once
// Sorts one frame's mesh instances into draw batches: opaque instances grouped by mesh (built-in
// meshes, then Mesh assets in the order first seen), then blended instances farthest first, split
// into runs of one mesh. Keeps its buffers from frame to frame.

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
        std::vector<MeshInstance> instances;
    };

    std::array<std::vector<MeshInstance>, kPrimitiveCount * kMeshDetailCount>
        opaque_;                                               // by mesh, then detail
    std::vector<Custom> custom_;                               // opaque Mesh assets, first seen first
    std::unordered_map<const Mesh*, std::size_t> customSlot_;  // index in custom_ by mesh
    std::vector<Blended> blended_;
};

}  // namespace cf::gl
