#include "platform/physics/bullet/States.h"

#include <btBulletDynamicsCommon.h>

namespace cf::bullet {

// Bullet's objects bring their own aligned operator delete (the huge-page heap's, once installed).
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
