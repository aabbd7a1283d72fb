#pragma once
// The authored field type that holds a template.

#include <string>

#include "platform/core/Ref.h"

namespace cf {

class Object;

// A field holding a template: the root of an authored object tree kept in the asset store.
struct Template {
    Ref<Object> root;
    std::string assetPath;
    explicit operator bool() const { return static_cast<bool>(root); }
    Object* Get() const { return root.Get(); }
};

}  // namespace cf
