/*
 * Collects mesh instances through the Add overloads and turns them into batches, each a range of
 * one shared instance array. Opaque instances are grouped by mesh, detail and pattern, while
 * blended ones wait in a list that Finish sorts by depth. Finish writes opaque batches first, then
 * blended, and empties the builder for the next round.
 */
#include "platform/render/gl/BatchBuilder.h"

#include <algorithm>

namespace cf::gl {
namespace {

bool Patterned(const MeshInstance& instance) {
    return instance.pattern[0] > 0;
}

}  // namespace

void BatchBuilder::Add(Primitive mesh, MeshDetail detail, const MeshInstance& instance, bool blended,
                       float depth) {
    if (blended)
        blended_.push_back({depth, mesh, detail, nullptr, instance});
    else
        opaque_[(static_cast<int>(mesh) * kMeshDetailCount + static_cast<int>(detail)) * 2 +
                Patterned(instance)]
            .push_back(instance);
}

void BatchBuilder::Add(const std::shared_ptr<const Mesh>& mesh, const MeshInstance& instance, bool blended,
                       float depth) {
    if (blended) {
        blended_.push_back({depth, Primitive::Box, MeshDetail::High, mesh, instance});
        return;
    }
    const bool patterned = Patterned(instance);
    // The slot stores the index the new entry is about to get in custom_. The raw pointer key
    // stays valid because that entry holds the shared mesh.
    auto [slot, added] = customSlot_[patterned].try_emplace(mesh.get(), custom_.size());
    if (added)
        custom_.push_back({mesh, patterned, {}});
    custom_[slot->second].instances.push_back(instance);
}

void BatchBuilder::Finish(MeshList& out) {
    out.Clear();
    for (std::size_t i = 0; i < opaque_.size(); ++i) {
        auto& list = opaque_[i];
        if (list.empty())
            continue;
        // Undoes the index made in Add: with three details, mesh 2, detail 1, patterned is (2 * 3
        // + 1) * 2 + 1 = 15, and 15 / 2 = 7 gives back mesh 2 and detail 1.
        const std::size_t mesh = i / 2;
        out.batches.push_back({static_cast<Primitive>(mesh / kMeshDetailCount),
                               static_cast<MeshDetail>(mesh % kMeshDetailCount), nullptr,
                               static_cast<int>(out.instances.size()), static_cast<int>(list.size()), false,
                               i % 2 == 1});
        out.instances.insert(out.instances.end(), list.begin(), list.end());
        list.clear();
    }
    for (Custom& c : custom_) {
        out.batches.push_back({Primitive::Box, MeshDetail::High, c.mesh,
                               static_cast<int>(out.instances.size()), static_cast<int>(c.instances.size()),
                               false, c.patterned});
        out.instances.insert(out.instances.end(), c.instances.begin(), c.instances.end());
    }
    // Cleared together with the slots, which hold indices into it.
    custom_.clear();
    for (auto& slots : customSlot_) slots.clear();
    // Farthest first; equal depths keep the order they were added in.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    for (const Blended& b : blended_) {
        // Only neighbours share a batch, since merging further would break the depth order: meshes
        // A, A, B, A make three batches.
        MeshBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
        const bool patterned = Patterned(b.instance);
        if (!last || !last->blended || last->mesh != b.mesh || last->detail != b.detail ||
            last->custom != b.custom || last->patterned != patterned)
            out.batches.push_back(
                {b.mesh, b.detail, b.custom, static_cast<int>(out.instances.size()), 0, true, patterned});
        out.batches.back().count += 1;
        out.instances.push_back(b.instance);
    }
    blended_.clear();
}

}  // namespace cf::gl
