#pragma once
// Debris: the pieces that the game breaks off a level at run time and leaves at the top of the
// scene (torn and pinned limbs, slice pieces, parts knocked loose). As root objects they no longer
// go with the level copy that made them, so the code that detaches a piece hands it to the scene's
// debris list, and the level loader's debris step calls Clear when it replaces or restarts the level:
// no piece, and no collider of one, outlives its level.
//
//   piece.SetParent(nullptr);
//   Debris::Keep(piece);                       // findable until the level goes
//   world.Get<Debris>().Clear();               // the loader, when the level is replaced
//
// The list is the one owner of a level's debris: nothing else destroys a piece. A scene that keeps
// pieces under one object of its own rather than at the top hands that object's loose children to
// the list with Gather before the Clear, so that they go the same way.
//
// The list holds references only: a piece destroyed meanwhile is skipped. Made() counts every piece
// kept since the world was created, cleared or not (the headless summary's "pieces"); gathered
// children were not broken off and do not count.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/System.h"

namespace cf {

class Debris : public System {
public:
    explicit Debris(World&) {}
    SystemPlace Order() const override { return SystemOrder::Debris; }

    // Adds `piece` to its world's list; keeping a piece twice keeps it once.
    static void Keep(Object& piece);

    // Adds the direct children of `holder` for which `stays` is false.
    void Gather(const Object& holder, const std::function<bool(const Object&)>& stays);

    // Destroys every piece still present, at the end of the frame, and empties the list.
    void Clear();
    // The pieces still present, in the order they were kept.
    std::vector<Object*> Pieces() const;
    std::size_t Made() const { return made_; }

private:
    // Adds `piece` unless the list holds it already; true when it was added.
    bool Add(Object& piece);

    std::vector<Ref<Object>> pieces_;
    std::size_t made_ = 0;
};

}  // namespace cf
