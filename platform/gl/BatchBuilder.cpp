/*
 * Sorts mesh instances into draw batches. Opaque ones are grouped by primitive as they arrive;
 * blended ones are kept with their depth and ordered in Finish, which writes both into one
 * instance array, opaque first, and empties the lists for the next round.
 */
#include "platform/gl/BatchBuilder.h"

#include <algorithm>

namespace cf::gl {

void BatchBuilder::Add(Primitive mesh, const MeshInstance& instance, bool blended, float depth) {
    if (blended)
        blended_.push_back({depth, mesh, instance});
    else
        opaque_[static_cast<int>(mesh)].push_back(instance);
}

void BatchBuilder::Finish(FrameData& frame) {
    frame.instances.clear();
    frame.batches.clear();
    for (int mesh = 0; mesh < kPrimitiveCount; ++mesh) {
        auto& list = opaque_[mesh];
        if (list.empty())
            continue;
        frame.batches.push_back({static_cast<Primitive>(mesh), static_cast<int>(frame.instances.size()),
                                 static_cast<int>(list.size()), false});
        frame.instances.insert(frame.instances.end(), list.begin(), list.end());
        list.clear();
    }
    // Greatest depth first; equal depths keep the order in which they were added.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    // Only neighbours of one mesh can share a batch without upsetting the depth order: meshes A,
    // A, B, A give three batches, of 2, 1 and 1.
    for (const Blended& b : blended_) {
        MeshBatch* last = frame.batches.empty() ? nullptr : &frame.batches.back();
        if (!last || !last->blended || last->mesh != b.mesh)
            frame.batches.push_back({b.mesh, static_cast<int>(frame.instances.size()), 0, true});
        // Fetched again because the push_back above may have moved the batches, leaving `last`
        // dangling.
        frame.batches.back().count += 1;
        frame.instances.push_back(b.instance);
    }
    blended_.clear();
}

}  // namespace cf::gl
