/*
 * Holds the chain game's process-wide state and forwards calls to the controller adopted last,
 * answering false, zero or nothing without one.
 */
#include "game/crowd/Crowd.h"

#include "game/crowd/PeopleControlManager.h"

namespace cf {

Crowd& Crowd::Get() {
    static Crowd crowd;
    return crowd;
}

bool Crowd::IsInGroup(const GuyScript& guy) const {
    return instance && instance->IsMember(guy);
}

int Crowd::GetScore() const {
    return instance ? instance->Score() : 0;
}

void Crowd::RemoveGuy(GuyScript* guy) {
    if (guy && instance)
        instance->RemoveMan(guy);
}

void Crowd::AddCoin() {
    ++coins;
    if (instance)
        instance->ShowCoins(coins);
}

void Crowd::Check() {
    if (instance && instance->MemberCount() == 0)
        Win();
}

void Crowd::Win() {
    if (win)
        return;
    // Raised before WinAction runs, so a call to Win from inside it returns at once.
    RaiseWinFlag();
    if (instance)
        instance->WinAction();
}

void Crowd::RaiseWinFlag() {
    // Only the first raise records the count; later changes to the chain leave it alone.
    if (!win)
        membersAtWin = instance ? static_cast<int>(instance->MemberCount()) : 0;
    win = true;
}

void Crowd::Adopt(PeopleControlManager& controller, const Template& hit_effect) {
    win = false;
    membersAtWin = 0;
    coins = 0;
    if (hit_effect)
        hitEffect = hit_effect;
    instance = &controller;
}

}  // namespace cf
