/*
 * Keeps a list of loose pieces so that they can be counted, listed and destroyed together. It
 * holds them by Ref, so a piece destroyed elsewhere reads as null and is skipped.
 */
#include "platform/core/Debris.h"

#include <algorithm>

#include "platform/core/World.h"

namespace cf {

void Debris::Keep(Object& piece) {
    Debris& debris = piece.GetWorld().Get<Debris>();
    // A piece already listed is not counted again, and those taken in by Gather are not counted
    // here.
    if (debris.Add(piece))
        ++debris.made_;
}

void Debris::Gather(const Object& holder, const std::function<bool(const Object&)>& stays) {
    for (std::size_t i = 0; i < holder.ChildCount(); ++i)
        if (Object& child = holder.Child(i); !stays(child))
            Add(child);
}

bool Debris::Add(Object& piece) {
    if (std::any_of(pieces_.begin(), pieces_.end(), [&](const Ref<Object>& p) { return p.Get() == &piece; }))
        return false;
    // Dead entries are dropped at each addition, which keeps the list from growing with pieces
    // long gone.
    std::erase_if(pieces_, [](const Ref<Object>& p) { return !p; });
    pieces_.emplace_back(&piece);
    return true;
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
