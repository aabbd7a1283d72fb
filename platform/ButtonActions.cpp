/*
 * Keeps a table from names to button actions; Invoke looks a name up through Find and runs what
 * Register stored.
 */
#include "platform/ButtonActions.h"

#include <map>

namespace cf {
namespace {

std::map<std::string, ButtonActions::Action, std::less<>>& Table() {
    // Built on first use, so static initialisers in other source files can register in any order.
    static std::map<std::string, ButtonActions::Action, std::less<>> table;
    return table;
}

}  // namespace

bool ButtonActions::Register(std::string name, Action action) {
    // A name registered twice keeps the later action.
    Table()[std::move(name)] = std::move(action);
    return true;
}

const ButtonActions::Action* ButtonActions::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

void ButtonActions::Invoke(std::string_view name, Object* target, float argument) {
    const Action* action = Find(name);
    if (!action) {
        Log::Error("button action '", name, "' is not registered");
        return;
    }
    Action run = *action;  // the action may register actions while it runs
    run(target, argument);
}

}  // namespace cf
