#pragma once
// Sorts one frame's mesh instances into draw batches: opaque instances grouped by mesh, then blended
// instances farthest first, split into runs of one mesh. Keeps its buffers from frame to frame.

#include <array>
#include <vector>

#include "platform/render/gl/FrameData.h"

namespace cf::gl {

class BatchBuilder {
public:
    // `depth` is the distance along the camera's view direction; used for blended instances.
    void Add(Primitive mesh, MeshDetail detail, const MeshInstance& instance, bool blended, float depth);
    // Writes the batches into frame.instances and frame.batches (replacing them) and starts over.
    void Finish(FrameData& frame);

private:
    struct Blended {
        float depth;
        Primitive mesh;
        MeshDetail detail;
        MeshInstance instance;
    };

    std::array<std::vector<MeshInstance>, kPrimitiveCount * kMeshDetailCount>
        opaque_;  // by mesh, then detail
    std::vector<Blended> blended_;
};

}  // namespace cf::gl
