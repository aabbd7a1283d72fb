#pragma once
// The crowd as hazards and props see it: the one way from game/hazards/ into the chain, and the
// state of the chain game that outlives scenes and levels. One Crowd serves the whole process
// (Crowd::Get()); its operations act on the crowd controller set up last and do nothing while there
// is none.
//
//   state       at the start of the process   at a controller's setup   changed by
//   instance    empty                          that controller           -
//   hitEffect   empty                          its hit_effect, if set    -
//   coins       0                              0                         AddCoin
//   win         false                          false                     Win, RaiseWinFlag
//   membersAtWin 0                             0                         Win, RaiseWinFlag
//   camChase    true                           kept                      ClearCamChase
//
// While camChase is set the controller's mass spread waits; a release of the chain (or a splash)
// clears it, and it stays cleared for every later level of the process. Code that plays unrelated
// runs one after another (tests, tools) starts each from a fresh process's state with
// `Crowd::Get() = Crowd{}`.
//
//   if (guy && crowd.IsInGroup(*guy)) crowd.AddCoin();      // a coin, with Crowd& crowd = Crowd::Get()

#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace cf {

class GuyScript;
class PeopleControlManager;

class Crowd {
public:
    static Crowd& Get();

    // ---- acting on the chain of the controller set up last ----
    // True exactly when `guy` is a member of the chain.
    bool IsInGroup(const GuyScript& guy) const;
    // The chain's score as last updated (its member count); 0 without a controller.
    int GetScore() const;
    // Kills `guy`, breaks its links and, when it is a member, takes it out of the chain and runs
    // the loss test. An empty `guy` does nothing.
    void RemoveGuy(GuyScript* guy);
    // Counts one coin and shows the count on the controller's coin counter.
    void AddCoin();
    // Declares the win when the chain is empty.
    void Check();
    // Starts the win once: sets `win` and starts the controller's win sequence.
    void Win();
    // Sets `win` and starts nothing (a finish zone that only raises the flag).
    void RaiseWinFlag();
    // From now on, for the rest of the process, the mass spread runs.
    void ClearCamChase() { camChase = false; }

    // ---- reading the process-wide state ----
    PeopleControlManager* Controller() const { return instance.Get(); }
    const Template& HitEffect() const { return hitEffect; }
    int Coins() const { return coins; }
    bool Won() const { return win; }
    // The chain's member count at the moment `win` was set: 0 for a win declared on an empty chain
    // (glass broken by the last member), which earns no star (game/levels/LevelStars.h).
    int MembersAtWin() const { return membersAtWin; }
    bool CamChase() const { return camChase; }

private:
    friend class PeopleControlManager;
    // A controller's setup: it becomes `instance`, publishes its hit effect (when it has one), and
    // the coins and the win flag start again.
    void Adopt(PeopleControlManager& controller, const Template& hit_effect);

    Ref<PeopleControlManager> instance;
    Template hitEffect;
    int coins = 0;
    bool win = false;
    int membersAtWin = 0;
    bool camChase = true;
};

}  // namespace cf
