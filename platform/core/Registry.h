#pragma once
// Declare every authored number's range next to its field; a value outside it fails the load:
//   t.Field("drag", &RigidBody::drag_, {0, 1e3});   // lists and vectors: each number in [min, max]
//
// The registry of component and asset types: a type name maps to a factory and a table of authored
// fields. Each type declares its fields once, in a static Describe function:
//
//   class Spinner : public Component {
//   public:
//       float speed = 90;
//       Ref<Object> target;
//       static void Describe(TypeBuilder<Spinner>& t) { t.Field("speed", &Spinner::speed); ... }
//   };
//   CF_REGISTER_COMPONENT(Spinner)   // in Spinner.cpp
//
// The field table serves the data-file loader (reading JSON) and template copies (copying fields
// and remapping references that point inside the copied tree).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/ComponentHooks.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Range.h"
#include "platform/core/Ref.h"
#include "platform/core/RegistryFwd.h"
#include "platform/core/Template.h"

namespace cf {

class Component;
class Object;
class Collider;
struct Collision;

// What reading a field may ask of the loader. Errors name the file and the JSON path.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Reports a bad value at the current JSON path; the whole load then fails.
    virtual void Fail(const std::string& message) = 0;
    // Descends into a key or index of the JSON path, for error messages.
    virtual void Push(std::string segment) = 0;
    virtual void Pop() = 0;
    // Resolves a path from the file's root ("" is the root, "Arm/Hand" a descendant) once the
    // whole file is built, then calls `assign` with the object (a dangling path fails). `assign`
    // may call Fail; the error then names the JSON path at which DeferObject was called.
    virtual void DeferObject(const std::string& path, std::function<void(Object&)> assign) = 0;
    virtual Template LoadTemplate(const std::string& assetPath) = 0;
    // A data asset by asset path ("materials/Red.json") or resource name ("DieMaterial").
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& nameOrPath, std::type_index type) = 0;
};

// Maps originals to their copies while a template copy is made.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    // The copy of `original` when it lies inside the copied tree, otherwise null.
    virtual Object* MapObject(const Object* original) const = 0;
    virtual Component* MapComponent(const Component* original) const = 0;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
// Field types made of numbers, which declare a Range.
template <class T>
struct IsNumeric : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};
template <>
struct IsNumeric<Vec2> : std::true_type {};
template <>
struct IsNumeric<Vec3> : std::true_type {};
template <>
struct IsNumeric<Quat> : std::true_type {};
template <>
struct IsNumeric<Color> : std::true_type {};
template <class T>
struct IsNumeric<std::vector<T>> : IsNumeric<T> {};
template <class T, std::size_t N>
struct IsNumeric<std::array<T, N>> : IsNumeric<T> {};
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};
}  // namespace detail

// How one field type is read from JSON and copied. Specialised below for containers, handles,
// templates and assets; the plain value types are defined in registry.cpp.
template <class T, class>
struct FieldCodec {
    static void Read(T& value, const Json& json, LoadContext& ctx);
    static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

// The plain value types, defined in registry.cpp.
template <>
void FieldCodec<float>::Read(float&, const Json&, LoadContext&);
template <>
void FieldCodec<double>::Read(double&, const Json&, LoadContext&);
template <>
void FieldCodec<int>::Read(int&, const Json&, LoadContext&);
template <>
void FieldCodec<bool>::Read(bool&, const Json&, LoadContext&);
template <>
void FieldCodec<std::string>::Read(std::string&, const Json&, LoadContext&);
template <>
void FieldCodec<Vec2>::Read(Vec2&, const Json&, LoadContext&);
template <>
void FieldCodec<Vec3>::Read(Vec3&, const Json&, LoadContext&);
template <>
void FieldCodec<Quat>::Read(Quat&, const Json&, LoadContext&);
template <>
void FieldCodec<Color>::Read(Color&, const Json&, LoadContext&);

void ReadEnumName(int& value, const Json& json, LoadContext& ctx, const char* const* names, int count);

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& value, const Json& json, LoadContext& ctx) {
        static_assert(detail::HasEnumNames<E>::value, "declare EnumNames<E> for enum fields");
        constexpr auto& names = EnumNames<E>::names;
        int v = static_cast<int>(value);
        const char* table[names.size()];
        for (std::size_t i = 0; i < names.size(); ++i) table[i] = names[i];
        ReadEnumName(v, json, ctx, table, static_cast<int>(names.size()));
        value = static_cast<E>(v);
    }
    static void Copy(const E& src, E& dst, const CloneMap&) { dst = src; }
};

// Helpers for the container codecs, defined in registry.cpp.
bool ExpectArray(const Json& json, LoadContext& ctx, std::size_t* size);
const Json& ArrayItem(const Json& json, std::size_t i);
bool ExpectString(const Json& json, LoadContext& ctx, std::string* out);
bool IsNull(const Json& json);

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& value, const Json& json, LoadContext& ctx) {
        std::size_t size = 0;
        if (!ExpectArray(json, ctx, &size))
            return;
        value.clear();
        value.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            ctx.Push(std::to_string(i));
            FieldCodec<T>::Read(value[i], ArrayItem(json, i), ctx);
            ctx.Pop();
        }
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], map);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(std::array<T, N>& value, const Json& json, LoadContext& ctx) {
        std::size_t size = 0;
        if (!ExpectArray(json, ctx, &size))
            return;
        if (size != N) {
            ctx.Fail("expected a list of " + std::to_string(N) + " items, got " + std::to_string(size));
            return;
        }
        for (std::size_t i = 0; i < N; ++i) {
            ctx.Push(std::to_string(i));
            FieldCodec<T>::Read(value[i], ArrayItem(json, i), ctx);
            ctx.Pop();
        }
    }
    static void Copy(const std::array<T, N>& src, std::array<T, N>& dst, const CloneMap& map) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(src[i], dst[i], map);
    }
};

// A handle to an object or component of the same file, written as a path from the file's root;
// a component handle takes the first component of that type on the object. null is empty.
// Read a handle field's path and, once the file is built, hand the object at that path to `take`;
// a component handle's `take` returns whether it took one of the object's components, and the load
// fails when none was taken. Defined in registry.cpp.
void ReadObjectHandle(Ref<Object>& value, const Json& json, LoadContext& ctx);
void ReadComponentHandle(const Json& json, LoadContext& ctx, std::function<bool(Component&)> take);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& value, const Json& json, LoadContext& ctx) {
        value = nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            ReadObjectHandle(value, json, ctx);
        } else {
            ReadComponentHandle(json, ctx, [&value](Component& component) {
                T* target = dynamic_cast<T*>(&component);
                if (target)
                    value = target;
                return target != nullptr;
            });
        }
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
        T* original = src.Get();
        if (!original) {
            dst = nullptr;
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            Object* copy = map.MapObject(original);
            dst = copy ? copy : original;
        } else {
            Component* copy = map.MapComponent(original);
            dst = copy ? static_cast<T*>(copy) : original;
        }
    }
};

template <>
struct FieldCodec<Template> {
    static void Read(Template& value, const Json& json, LoadContext& ctx);
    static void Copy(const Template& src, Template& dst, const CloneMap&) { dst = src; }
};

// A shared asset, written as its asset path or resource name; null is empty.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(std::shared_ptr<A>& value, const Json& json, LoadContext& ctx) {
        value = nullptr;
        std::string name;
        if (IsNull(json))
            return;
        if (!ExpectString(json, ctx, &name))
            return;
        value = std::dynamic_pointer_cast<A>(ctx.LoadAsset(name, typeid(A)));
    }
    static void Copy(const std::shared_ptr<A>& src, std::shared_ptr<A>& dst, const CloneMap&) { dst = src; }
};

// Fails the load unless every number in `json` (a number, or a list of numbers or of lists) lies in
// `range`; the error names the value and the range. Defined in registry.cpp.
void CheckRange(const Json& json, Range range, LoadContext& ctx);

// One authored field of a registered type.
struct FieldInfo {
    std::string name;
    std::function<void(void* instance, const Json&, LoadContext&)> read;
    std::function<void(const void* src, void* dst, const CloneMap&)> copy;
    bool numeric = false;        // made of numbers: it should declare a range
    std::optional<Range> range;  // the declared range
};

// A registered component or asset type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isAsset = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::uint8_t contactHooks = kAllContactHooks;  // components: the contact hooks it overrides
    std::uint8_t frameHooks = kAllFrameHooks;      // components: the frame hooks it overrides
    std::function<std::shared_ptr<Asset>()> createAsset;
    // Casts between the registered type's pointer and the stored base (Component or Asset).
    std::function<void*(void* base)> toInstance;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view field) const;
    // Copies every authored field from `src` to `dst` (both of this type).
    void CopyFields(const Component& src, Component& dst, const CloneMap& map) const;
};

class Registry {
public:
    static void Add(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const std::vector<const TypeInfo*>& All();
    // The registered name of a type, else its class name without namespaces ("Observer").
    static std::string NameOf(std::type_index type);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo& field = info_.fields.emplace_back();
        field.name = std::move(name);
        field.read = [member](void* instance, const Json& json, LoadContext& ctx) {
            FieldCodec<M>::Read(static_cast<T*>(instance)->*member, json, ctx);
        };
        field.copy = [member](const void* src, void* dst, const CloneMap& map) {
            FieldCodec<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, map);
        };
        field.numeric = detail::IsNumeric<M>::value;
        return *this;
    }
    // A numeric field whose values must lie in `range`, checked as the field is read.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, Range range) {
        static_assert(detail::IsNumeric<M>::value, "a range is for fields made of numbers");
        Field(std::move(name), member);
        FieldInfo& field = info_.fields.back();
        field.range = range;
        field.read = [member, range](void* instance, const Json& json, LoadContext& ctx) {
            FieldCodec<M>::Read(static_cast<T*>(instance)->*member, json, ctx);
            CheckRange(json, range, ctx);
        };
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool RegisterComponent(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.createComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    info.contactHooks = ContactHooksOf<T>();
    info.frameHooks = FrameHooksOf<T>();
    info.toInstance = [](void* base) -> void* { return static_cast<T*>(static_cast<Component*>(base)); };
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    Registry::Add(std::move(info));
    return true;
}

template <class T>
bool RegisterAsset(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.isAsset = true;
    info.createAsset = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
    info.toInstance = [](void* base) -> void* { return static_cast<T*>(static_cast<Asset*>(base)); };
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    Registry::Add(std::move(info));
    return true;
}

// Registers a component or asset type under its class name; put it in the type's .cpp file.
#define CF_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool cfRegistered##T = ::cf::RegisterComponent<T>(#T);
#define CF_REGISTER_ASSET(T) [[maybe_unused]] static const bool cfRegistered##T = ::cf::RegisterAsset<T>(#T);

}  // namespace cf
