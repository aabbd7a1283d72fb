#pragma once
// The praise text's three animation clips; each clip's name is the animator state played for its
// praise level.
//
//   "animations": {"GoodAnimStateClip": "animations/template/Good.json", ...}

#include <map>
#include <memory>
#include <string>

#include "kit/hub/StimulType.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

struct StimulAnimations {
    std::shared_ptr<AnimationClip> GoodAnimStateClip;
    std::shared_ptr<AnimationClip> PerfectAnimStateClip;
    std::shared_ptr<AnimationClip> InsaneAnimStateClip;
    std::map<StimulType, std::string> stateDictionary;

    // A new map: Good, Perfect and Insane to their clips' names (a missing clip maps to ""); None
    // gets no entry.
    void InitStateDictionary();

    static void Describe(TypeBuilder<StimulAnimations>& t);
};

template <>
struct FieldCodec<StimulAnimations> : RecordCodec<StimulAnimations> {};

}  // namespace cf
