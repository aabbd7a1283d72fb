#pragma once
// The registry's types declared ahead of Registry.h, for headers that declare how a field type is
// read without reading JSON themselves:
//   template <> struct FieldCodec<Freeze> { static void Read(...); static void Copy(...); };
// and for plain records read through their field table, whose codec members are instantiated once,
// in the record's source beside its Describe (with RecordCodec.h):
//   template <> struct FieldCodec<Level> : RecordCodec<Level> {};   // in the header
//   template struct RecordCodec<Level>;                              // in the source

#include <nlohmann/json_fwd.hpp>

namespace cf {

using Json = nlohmann::json;
class LoadContext;
class CloneMap;
struct TypeInfo;
template <class T>
class TypeBuilder;

// How one field type is read from JSON and copied (Registry.h).
template <class T, class = void>
struct FieldCodec;

// Reads and copies a plain record through the fields its Describe declares (RecordCodec.h).
template <class R>
struct RecordCodec {
    static const TypeInfo& Fields();
    static void Read(R& value, const Json& json, LoadContext& ctx);
    static void Copy(const R& src, R& dst, const CloneMap& map);
};

}  // namespace cf
