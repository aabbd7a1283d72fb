/*
 * Tracks detached objects through references, one list per world, so that Clear can destroy those
 * that still exist.
 */
#include "platform/core/Debris.h"

#include <algorithm>

namespace cf {

void Debris::Keep(Object& piece) {
    Debris& debris = piece.GetWorld().Get<Debris>();
    auto& pieces = debris.pieces_;
    // A repeated piece returns here, before made_ is raised.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const Ref<Object>& p) { return p.Get() == &piece; }))
        return;
    // Drops references to destroyed pieces, so the list stays short between clears.
    std::erase_if(pieces, [](const Ref<Object>& p) { return !p; });
    pieces.emplace_back(&piece);
    ++debris.made_;
}

void Debris::Clear() {
    for (Ref<Object>& piece : pieces_)
        if (Object* object = piece.Get())
            Destroy(*object);
    pieces_.clear();
}

std::vector<Object*> Debris::Pieces() const {
    std::vector<Object*> out;
    for (const Ref<Object>& piece : pieces_)
        if (Object* object = piece.Get())
            out.push_back(object);
    return out;
}

}  // namespace cf
