#pragma once
// A blade or a spike. When its collider collides with a limb of a person, the limb's character
// joints are cut and the limb is taken out of the body's hierarchy (a spike also pins it where it
// caught it), and the person dies and leaves the chain. Hips ("HipsCollider") and parts tagged
// "Neccessary" are immune. Parts detached here become root objects and are kept as the level's
// debris (platform/core/Debris.h).
//
// A hit, in OnCollisionEnter (after the physics step):
//   1. the person is the GuyScript on the hit part or its nearest ancestor (none: go to 6);
//   2. an immune part stops here with nothing changed, and the blade does not pause;
//   3. with more than one character joint in the hit part's active hierarchy, the last of them
//      (depth first) and the joint one level up (the first joint on its connected body's object)
//      are destroyed; "OOOOOOOOOOOOOOOOOOOOOOOO" is logged when that last joint is a hand link;
//   4. a person without the sliceable marker logs "LOOOOOOL + " and its name, and nothing more
//      happens;
//   5. the cut is heard ("cut"); a part other than "mixamorig:Spine" and "mixamorig:Head" loses its own joint
//   and is detached;
//      with `thorn` a part that has a rigid body and no constant force is frozen and loses the
//      collider that was hit;
//   6. the part is detached (the spine and the head keep their joints), the person is removed from
//      the crowd and checked for links, and with `delay` the blade's collider is off for 0.1 s.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class GuyScript;

class Cutter : public Component {
public:
    bool delay = false;  // after each hit the blade ignores everything for 0.1 s
    bool thorn = false;  // a spike: the torn limb is pinned and loses its collider

    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(TypeBuilder<Cutter>& t);

protected:
    // Switches the blade's collider on, whatever the template says.
    void OnCreate() override;

private:
    void CutJoints(Object& part, GuyScript& person);
    void TearOff(Object& part, Collider& hit);
    static void Detach(Object& part);
    Routine DelayCor();
};

}  // namespace cf
