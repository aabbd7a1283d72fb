#pragma once
// The pool demo: spawns from the scene's ObjectPooler, forever, in a cycle of 2.5 s:
//   0.5 s, then one copy from pool "1" ("Spawned concrete object 1!"), 0.5 s, one from pool "2"
//   ("Spawned concrete object 2!"), 0.5 s, one from pool "3" ("Spawned concrete object 3!"), 1.0 s,
//   three from group "cubes" by uniform pick ("Spawned three random objects from group cubes!"),
//   0.5 s, and again from pool "1".
// Each copy lands at a random offset from the spawner: the world up axis times a whole number in
// -3..2, plus the world right axis times another. The spawner returns nothing: the copies go back
// through their pools' automatic return, so the scene's object count stays flat.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace cf {

class Spawner : public Component {
public:
    static void Describe(TypeBuilder<Spawner>&) {}

protected:
    // Starts the cycle; it ends with the spawner's object.
    void OnStart() override;

private:
    Routine SpawnCycle();
    Vec3 RandomOffset() const;
};

}  // namespace cf
