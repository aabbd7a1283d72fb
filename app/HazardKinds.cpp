/*
 * Names the hazards and movers found in an object tree. Of walks the tree through Gather, which
 * collects kinds from tags and, by way of KindOf, from components into a set, then lists them in
 * the fixed order of All.
 */
#include "app/HazardKinds.h"

#include <set>
#include <string_view>
#include <utility>

#include "game/hazards/Cutter.h"

namespace cf {
namespace {

// The kind that one component makes its object, or empty.
std::string KindOf(const Component& component) {
    // One class makes two kinds, so its flag decides and the type name would not be enough.
    if (const auto* cutter = dynamic_cast<const Cutter*>(&component))
        return cutter->thorn ? "spikes" : "blades";
    static const std::vector<std::pair<std::string_view, std::string>> byType = {
        {"TNTScr", "explosives"},   {"BreakScr", "crumbling ledges"}, {"BreakableScr", "sliding ledges"},
        {"GlassScr", "glass"},      {"Trampoline", "trampolines"},    {"Blower", "blowers"},
        {"ConstMove", "ConstMove"}, {"ConstRot", "ConstRot"},         {"LineMove", "LineMove"},
        {"SInMove", "SInMove"},     {"RotateScript", "RotateScript"}, {"SimpleRot", "SimpleRot"},
    };
    // Compares the exact type name; a component that matches no row adds no kind.
    for (const auto& [type, kind] : byType)
        if (component.TypeName() == type)
            return kind;
    return {};
}

// One object can yield several kinds: tagged Saw and carrying a Cutter without thorn, it adds both
// saws and blades.
void Gather(const Object& object, std::set<std::string>& found) {
    if (object.CompareTag("Saw"))
        found.insert("saws");
    if (object.CompareTag("Splashable"))
        found.insert("splash");
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (std::string kind = KindOf(object.ComponentAt(i)); !kind.empty())
            found.insert(kind);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Gather(object.Child(i), found);
}

}  // namespace

const std::vector<std::string>& HazardKinds::All() {
    // A kind added to KindOf or Gather must be spelled the same here, or Of drops it.
    static const std::vector<std::string> all = {
        "blades",         "spikes",  "saws",         "splash",   "explosives", "crumbling ledges",
        "sliding ledges", "glass",   "trampolines",  "blowers",  "ConstMove",  "ConstRot",
        "LineMove",       "SInMove", "RotateScript", "SimpleRot"};
    return all;
}

std::vector<std::string> HazardKinds::Of(const Object& root) {
    std::set<std::string> found;
    Gather(root, found);
    std::vector<std::string> kinds;
    for (const std::string& kind : All())
        if (found.count(kind))
            kinds.push_back(kind);
    return kinds;
}

}  // namespace cf
