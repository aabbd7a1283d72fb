#pragma once
// Marks an object tree as one that blades may cut apart (a person). It carries no data: blades test
// for its presence on the root of what they hit.

#include "platform/core/Component.h"

namespace cf {

class AsyncSliceable : public Component {
public:
    static void Describe(TypeBuilder<AsyncSliceable>&) {}
};

}  // namespace cf
