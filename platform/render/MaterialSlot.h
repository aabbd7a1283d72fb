#pragma once
// The material of a renderer. It holds the shared asset until the renderer asks for a material of its
// own: the first Own() call copies the current material, and later calls return that copy, so that
// changing it changes no other renderer. Set() assigns a material (shared again, unless it is the
// slot's own copy). An authored field of this type reads like a material field (an asset name or
// path); a template copy of a renderer starts from the original's current material, shared.

#include <memory>

#include "platform/core/RegistryFwd.h"
#include "platform/render/Material.h"

namespace cf {

class MaterialSlot {
public:
    // The material as assigned: the asset, or the slot's own copy once there is one.
    const std::shared_ptr<Material>& Shared() const { return material_; }
    // The slot's own copy, made from the current material on the first call (a default Material when
    // the slot was empty; an empty slot draws like a default Material).
    const std::shared_ptr<Material>& Own();
    void Set(std::shared_ptr<Material> material);

private:
    std::shared_ptr<Material> material_;
    bool owned_ = false;
};

template <>
struct FieldCodec<MaterialSlot> {
    static void Read(MaterialSlot& slot, const Json& json, LoadContext& ctx);
    static void Copy(const MaterialSlot& src, MaterialSlot& dst, const CloneMap&) { dst.Set(src.Shared()); }
};

}  // namespace cf
