#pragma once
// Reading and copying of plain records inside authored fields (a list of transitions, of keyframes,
// of button bindings). A record declares its fields once, like a component:
//
//   struct Transition {
//       std::string from, to;
//       float duration = 0;
//       static void Describe(TypeBuilder<Transition>& t) { t.Field("from", &Transition::from); ... }
//   };
//   template <> struct FieldCodec<Transition> : RecordCodec<Transition> {};   // beside the record
//   template struct RecordCodec<Transition>;   // once, in a source that includes this header
//
// In JSON a record is an object of its fields; fields left out keep the record's defaults, and an
// unknown key fails the load (naming the key), so that a misspelt field is never silently ignored.
// A template copy copies every field through its own codec (handles inside the copied tree are
// remapped).

#include "platform/core/Registry.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

// Reads the JSON object `json` into `record` through the field table `fields`.
void ReadRecordFields(void* record, const TypeInfo& fields, const Json& json, LoadContext& ctx);

template <class R>
const TypeInfo& RecordCodec<R>::Fields() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.type = typeid(R);
        TypeBuilder<R> builder(t);
        R::Describe(builder);
        return t;
    }();
    return info;
}

template <class R>
void RecordCodec<R>::Read(R& value, const Json& json, LoadContext& ctx) {
    ReadRecordFields(&value, Fields(), json, ctx);
}

template <class R>
void RecordCodec<R>::Copy(const R& src, R& dst, const CloneMap& map) {
    for (const FieldInfo& f : Fields().fields) f.copy(&src, &dst, map);
}

}  // namespace cf
