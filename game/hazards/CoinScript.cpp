#include "game/hazards/CoinScript.h"

#include <algorithm>

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/audio/Audio.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void CoinScript::Describe(TypeBuilder<CoinScript>& t) {
    t.Field("coin", &CoinScript::coin);
}

// Entries reported in the same physics step count once per member: the collider and the coin go at
// the end of the frame, so two members touching the coin together collect it twice.
void CoinScript::OnTriggerEnter(Collider& other) {
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    if (!guy || !Crowd::Get().IsInGroup(*guy))
        return;
    if (std::find(collectors_.begin(), collectors_.end(), guy) != collectors_.end())
        return;
    collectors_.push_back(guy);
    Object& self = GetObject();
    if (auto* own = self.GetComponent<Collider>())
        Destroy(*own);
    if (coin)
        GetWorld().Instantiate(*coin.Get(), self.Position(), Quat::Identity());
    Audio::PlayAt("coin", self.Position());
    Crowd::Get().AddCoin();
    Destroy(self);
}

CF_REGISTER_COMPONENT(CoinScript)

}  // namespace cf
