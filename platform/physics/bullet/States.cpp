#include "platform/physics/bullet/States.h"

#include <btBulletDynamicsCommon.h>

namespace cf::bullet {

// The records' one raw delete, out of line so that States.h needs no Bullet header. Each Bullet class
// declares its own aligned operator new and delete (btAlignedAlloc and btAlignedFree, served by the
// huge-page heap once installed), which std::make_unique and these deletes go through.
void BulletDeleter::operator()(btRigidBody* body) const {
    delete body;
}
void BulletDeleter::operator()(btCollisionShape* shape) const {
    delete shape;
}
void BulletDeleter::operator()(btCollisionObject* object) const {
    delete object;
}
void BulletDeleter::operator()(btTypedConstraint* constraint) const {
    delete constraint;
}

}  // namespace cf::bullet
