/*
 * Backs the Singleton template with the parts that need the world, the registry and the log, so
 * that its header includes none of them.
 */
#include "platform/core/Singleton.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf::detail {

World* SingletonScene() {
    return World::Current();
}

void FindSingleton(World& world, const std::function<bool(Component&)>& take) {
    world.VisitActive([&take](Object& object) {
        // Returning true stops the walk at the first component taken.
        for (std::size_t i = 0; i < object.ComponentCount(); ++i)
            if (take(object.ComponentAt(i)))
                return true;
        return false;
    });
}

void ReportMissingSingleton(std::type_index type) {
    Log::Error("В сцене не найдено синглтона", Registry::NameOf(type));
}

}  // namespace cf::detail
