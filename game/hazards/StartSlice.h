#pragma once
// Cuts one object in two when it starts: the object `go`, if it carries the plane slicer's
// Sliceable, is sliced by the horizontal plane through the world origin (normal straight up,
// distance 0), and "WOOORK" is logged whether or not the plane met it. An empty `go`, or one that
// cannot be sliced, is left alone and logs nothing. The pieces are the slicer's (kept as debris).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace cf {

class StartSlice : public Component {
public:
    Ref<Object> go;  // the object to cut

    static void Describe(TypeBuilder<StartSlice>& t);

protected:
    void OnStart() override;
};

}  // namespace cf
