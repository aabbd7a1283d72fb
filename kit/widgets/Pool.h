#pragma once
// A pool of copies of one template: a shared data asset that the object pooler registers by tag
// and keeps idle copies in.
//
//   assets/pools/Cube.json   {"type": "Pool", "objectTemplate": "templates/demo/Cube.json",
//                             "nameAsTag": false, "poolTag": "1", "autoReturn": true,
//                             "autoReturnDelay": 1.0}
//
// The asset is shared by every scene whose pooler lists it and outlives any one scene, so the
// pooler's rewrites (the tag under nameAsTag, a fresh queue at every pooler start) hold for later
// scenes of the same run too.

#include <deque>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace cf {

class Pool : public Asset {
public:
    Template objectTemplate;  // what the pool makes copies of
    // When set, the pooler overwrites poolTag with the template's name when it starts.
    bool nameAsTag = true;
    std::string poolTag;  // the key the pool is registered under
    // When set, every spawned copy is sent back to the pool autoReturnDelay seconds after its spawn.
    bool autoReturn = false;
    float autoReturnDelay = 1.0f;

    // Not authored. Idle (inactive) copies waiting for reuse, oldest first; replaced by an empty
    // queue at every pooler start. Entries whose copy was destroyed read empty and are skipped.
    std::deque<Ref<Object>> poolQueue;
    // Not authored. The holder object the pool creates its copies under; made on first need.
    Ref<Object> parent;

    static void Describe(TypeBuilder<Pool>& t);
};

}  // namespace cf
