#pragma once
// Draws a ragdoll: one primitive per bone, each placed in its bone object's frame, all with one
// material. The bones are objects of the same template (usually the ones carrying the rigid bodies),
// so the drawn body follows the physics pose.
//
//   {"type": "SkinnedRenderer", "material": "materials/Guy.json", "bones": [
//       {"bone": "Hips", "shape": "Capsule", "radius": 0.15, "height": 0.5},
//       {"bone": "Hips/Spine/Head", "shape": "Sphere", "radius": 0.13, "center": [0, 0.05, 0]},
//       {"bone": "Hips/Arm0", "shape": "Capsule", "radius": 0.06, "height": 0.7, "direction": "X"},
//       {"bone": "Hips/Chest", "shape": "Box", "size": [0.3, 0.35, 0.18]}]}
//
// Per part: `center` in the bone's local frame; `direction`, the axis along which a capsule or a
// cylinder lies; `radius` and `height` (end to end) for capsules and cylinders, `radius` for spheres;
// `size` for boxes. The bone's scale applies on top. A bone that is gone or inactive is not drawn.
// A capsule or cylinder with `to` (an object of the template) runs instead from `center` to that
// object's origin, however far it has moved, and its `height` and `direction` are not read: a limb
// that reaches its hand where a joint has put the hand. A capsule's round ends sit on both points.
// With `bendBeyond` (metres, 0: never), a reaching part longer than that is drawn bent in the middle,
// as two halves meeting at an elbow below the straight line (seen from the camera) and a joint
// there: a stretched limb that reads as an arm reaching out rather than a strand.
// Material access works as on MeshRenderer; `tint` multiplies the material's colour for this
// renderer alone (white: as the material is), for a look that changes without another material.

#include <memory>
#include <vector>

#include "platform/core/Axis.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RegistryFwd.h"
#include "platform/geometry/Primitive.h"
#include "platform/render/MaterialSlot.h"

namespace cf {

struct BonePart {
    Ref<Object> bone;
    Primitive shape = Primitive::Capsule;
    Vec3 center;
    Axis direction = Axis::Y;
    float radius = 0.1f;
    float height = 0.5f;
    Vec3 size{0.2f, 0.2f, 0.2f};
    Ref<Object> to;  // null: the part keeps its own measures
    float bendBeyond = 0;

    static void Describe(TypeBuilder<BonePart>& t);
};

template <>
struct FieldCodec<BonePart> : RecordCodec<BonePart> {};

class SkinnedRenderer : public Component {
public:
    std::vector<BonePart> bones;
    Color tint = Color::White();

    const std::shared_ptr<Material>& SharedMaterial() const { return material_.Shared(); }
    const std::shared_ptr<Material>& GetMaterial() { return material_.Own(); }
    void SetMaterial(std::shared_ptr<Material> material) { material_.Set(std::move(material)); }

    static void Describe(TypeBuilder<SkinnedRenderer>& t);

protected:
    // Joins and leaves the renderer's draw list.
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialSlot material_;
};

}  // namespace cf
