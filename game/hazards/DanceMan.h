#pragma once
// A bystander that dances: at start it takes a random look from `mats`, starts its "Dance" state at a
// random point so that dancers are out of step, and scales itself by one random factor in [0.9, 1.1].

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedRenderer.h"

namespace cf {

class DanceMan : public Component {
public:
    static void Describe(TypeBuilder<DanceMan>& t);

protected:
    void OnStart() override;

private:
    std::vector<std::shared_ptr<Material>> mats;
    Ref<SkinnedRenderer> mesh;
};

}  // namespace cf
