/*
 * Builds the map from praise level to animator state name out of three authored clips, and
 * describes those clips as fields.
 */
#include "kit/panels/StimulAnimations.h"

#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"

namespace cf {
namespace {

std::string NameOf(const std::shared_ptr<AnimationClip>& clip) {
    return clip ? clip->Name() : std::string();
}

}  // namespace

void StimulAnimations::InitStateDictionary() {
    // Emptied first because emplace keeps an existing entry: without this, a second call after a
    // clip change would leave the old name in place.
    stateDictionary = {};
    stateDictionary.emplace(StimulType::Good, NameOf(GoodAnimStateClip));
    stateDictionary.emplace(StimulType::Perfect, NameOf(PerfectAnimStateClip));
    stateDictionary.emplace(StimulType::Insane, NameOf(InsaneAnimStateClip));
}

void StimulAnimations::Describe(TypeBuilder<StimulAnimations>& t) {
    t.Field("GoodAnimStateClip", &StimulAnimations::GoodAnimStateClip)
        .Field("PerfectAnimStateClip", &StimulAnimations::PerfectAnimStateClip)
        .Field("InsaneAnimStateClip", &StimulAnimations::InsaneAnimStateClip);
}

template struct RecordCodec<StimulAnimations>;

}  // namespace cf
