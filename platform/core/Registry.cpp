/*
 * Turns JSON values into typed field values and keeps the process-wide table of registered types.
 * Readers share one convention: a bad value is reported through LoadContext::Fail and the reader
 * returns, so callers stop only when they need the value. Numeric codecs funnel through
 * ReadNumber, which rejects non-numbers and non-finite values before any narrowing. Object and
 * component handles cannot be resolved while the file is still being read, so they queue a
 * callback with DeferObject. Registration appends to the shared table, which the lookups then scan
 * in registration order.
 */
#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace cf {
namespace {

// `types` owns the entries and `all` is the read-only view handed out. Each TypeInfo is allocated
// separately so that its address survives growth of the vectors.
struct RegistryData {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<const TypeInfo*> all;
};

// Built on first call, because the registration macros run from static initialisers of other
// source files, whose order is not fixed.
RegistryData& Data() {
    static RegistryData data;
    return data;
}

const char* JsonTypeName(const Json& json) {
    return json.type_name();
}

// A bound of a range as it reads in a message: "1e+06", "0.5".
std::string BoundText(double bound) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, while short bounds stay
    // short.
    std::snprintf(text, sizeof text, "%.9g", bound);
    return text;
}

bool ReadNumber(const Json& json, LoadContext& ctx, double* out) {
    if (!json.is_number()) {
        ctx.Fail(std::string("expected a number, got ") + JsonTypeName(json));
        return false;
    }
    *out = json.get<double>();
    if (!std::isfinite(*out)) {
        ctx.Fail("expected a finite number");
        return false;
    }
    return true;
}

// A number that is stored as a float: it must stay finite once converted (1e39 does not).
bool ReadFloat(const Json& json, LoadContext& ctx, float* out) {
    double v = 0;
    if (!ReadNumber(json, ctx, &v))
        return false;
    // Compared while still a double, since converting an out-of-range value to float first is
    // undefined.
    if (std::abs(v) > std::numeric_limits<float>::max()) {
        ctx.Fail(json.dump() + " is beyond the range of a float (" +
                 BoundText(std::numeric_limits<float>::max()) + ")");
        return false;
    }
    *out = static_cast<float>(v);
    return true;
}

// Reads a list of `count` numbers, or `minCount` to `count` when some may be left out.
bool ReadNumbers(const Json& json, LoadContext& ctx, float* out, std::size_t minCount, std::size_t count) {
    if (!json.is_array() || json.size() < minCount || json.size() > count) {
        ctx.Fail("expected a list of " + std::to_string(minCount) +
                 (minCount == count ? "" : " to " + std::to_string(count)) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < json.size(); ++i) {
        ctx.Push(std::to_string(i));
        // The result is held until after Pop, so that a failed element still leaves the JSON path
        // balanced.
        bool ok = ReadFloat(json[i], ctx, &out[i]);
        ctx.Pop();
        if (!ok)
            return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leaves `value` untouched unless the whole text parses. "#FF8000" gives 255/255 = 1, 128/255 =
// about 0.502 and 0, with alpha staying at its default 1.
bool ReadHexColor(const std::string& text, Color& value) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    float channels[4] = {1, 1, 1, 1};
    // `i` walks the digit pairs after the '#', `k` the channels; the length test guarantees that
    // `i + 1` is inside the text.
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    value = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool IsNull(const Json& json) {
    return json.is_null();
}

bool ExpectArray(const Json& json, LoadContext& ctx, std::size_t* size) {
    if (!json.is_array()) {
        ctx.Fail(std::string("expected a list, got ") + JsonTypeName(json));
        return false;
    }
    *size = json.size();
    return true;
}

// No bounds check: `i` must be below the size reported by ExpectArray. The header's templates go
// through such helpers because it sees only the forward declaration of Json.
const Json& ArrayItem(const Json& json, std::size_t i) {
    return json[i];
}

bool ExpectString(const Json& json, LoadContext& ctx, std::string* out) {
    if (!json.is_string()) {
        ctx.Fail(std::string("expected a string, got ") + JsonTypeName(json));
        return false;
    }
    *out = json.get<std::string>();
    return true;
}

// Yields the position in `names`, which the enum codec casts straight to the enum, so the names
// must be in the order of enumerators numbered from 0. An unknown name leaves `value` as it was.
void ReadEnumName(int& value, const Json& json, LoadContext& ctx, const char* const* names, int count) {
    std::string name;
    if (!ExpectString(json, ctx, &name))
        return;
    for (int i = 0; i < count; ++i)
        if (name == names[i]) {
            value = i;
            return;
        }
    std::string choices;
    for (int i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
    ctx.Fail("unknown value '" + name + "' (one of: " + choices + ")");
}

template <>
void FieldCodec<float>::Read(float& value, const Json& json, LoadContext& ctx) {
    ReadFloat(json, ctx, &value);
}

template <>
void FieldCodec<double>::Read(double& value, const Json& json, LoadContext& ctx) {
    ReadNumber(json, ctx, &value);
}

template <>
void FieldCodec<int>::Read(int& value, const Json& json, LoadContext& ctx) {
    // A number written as 2.0 is parsed as floating point and is refused here, even though it is
    // whole.
    if (!json.is_number_integer()) {
        ctx.Fail(std::string("expected an integer, got ") + JsonTypeName(json));
        return;
    }
    auto v = json.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ctx.Fail("integer out of the 32-bit range");
        return;
    }
    value = static_cast<int>(v);
}

template <>
void FieldCodec<bool>::Read(bool& value, const Json& json, LoadContext& ctx) {
    if (!json.is_boolean()) {
        ctx.Fail(std::string("expected true or false, got ") + JsonTypeName(json));
        return;
    }
    value = json.get<bool>();
}

template <>
void FieldCodec<std::string>::Read(std::string& value, const Json& json, LoadContext& ctx) {
    ExpectString(json, ctx, &value);
}

template <>
void FieldCodec<Vec2>::Read(Vec2& value, const Json& json, LoadContext& ctx) {
    float v[2];
    if (ReadNumbers(json, ctx, v, 2, 2))
        value = {v[0], v[1]};
}

template <>
void FieldCodec<Vec3>::Read(Vec3& value, const Json& json, LoadContext& ctx) {
    float v[3];
    if (ReadNumbers(json, ctx, v, 3, 3))
        value = {v[0], v[1], v[2]};
}

// A rotation is written as Euler angles in degrees, [x, y, z].
template <>
void FieldCodec<Quat>::Read(Quat& value, const Json& json, LoadContext& ctx) {
    float v[3];
    if (ReadNumbers(json, ctx, v, 3, 3))
        value = Quat::Euler({v[0], v[1], v[2]});
}

// A colour is [r, g, b], [r, g, b, a] with channels 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
void FieldCodec<Color>::Read(Color& value, const Json& json, LoadContext& ctx) {
    if (json.is_string()) {
        if (!ReadHexColor(json.get<std::string>(), value))
            ctx.Fail("expected a colour like \"#RRGGBB\"");
        return;
    }
    // Alpha starts at 1, so [r, g, b] reads as opaque.
    float v[4] = {1, 1, 1, 1};
    if (ReadNumbers(json, ctx, v, 3, 4))
        value = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<Template>::Read(Template& value, const Json& json, LoadContext& ctx) {
    // Cleared first, so null or a value of the wrong type leaves the field empty instead of
    // keeping its default.
    value = {};
    std::string path;
    if (IsNull(json) || !ExpectString(json, ctx, &path))
        return;
    value = ctx.LoadTemplate(path);
}

void ReadObjectHandle(Ref<Object>& value, const Json& json, LoadContext& ctx) {
    std::string path;
    if (IsNull(json) || !ExpectString(json, ctx, &path))
        return;
    // The callback keeps a reference to the field, which must not move or die before the file is
    // built. The vector codec meets this by resizing before it reads its elements.
    ctx.DeferObject(path, [&value](Object& target) { value = &target; });
}

void ReadComponentHandle(const Json& json, LoadContext& ctx, std::function<bool(Component&)> take) {
    std::string path;
    if (IsNull(json) || !ExpectString(json, ctx, &path))
        return;
    // `path` is copied for the later error message, while `ctx` is held by reference and must
    // outlive the callback. Components are offered in order, and the first one taken ends the
    // search.
    ctx.DeferObject(path, [&ctx, path, take = std::move(take)](Object& target) {
        for (std::size_t i = 0; i < target.ComponentCount(); ++i)
            if (take(target.ComponentAt(i)))
                return;
        ctx.Fail("object '" + path + "' has no component of the field's type");
    });
}

// Checks the JSON, not the stored field, after the codec has run. With a range of 0 to 1000, [5,
// 2000] fails at index 1 with "2000 is out of range (0 to 1000)".
void CheckRange(const Json& json, Range range, LoadContext& ctx) {
    if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) {
            ctx.Push(std::to_string(i));
            CheckRange(json[i], range, ctx);
            ctx.Pop();
        }
        return;
    }
    if (!json.is_number())
        return;  // a colour written "#RRGGBB", a null handle: not a number to check
    double v = json.get<double>();
    if (!(v >= range.min && v <= range.max))
        ctx.Fail(json.dump() + " is out of range (" + BoundText(range.min) + " to " + BoundText(range.max) +
                 ")");
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field)
            return &f;
    return nullptr;
}

void TypeInfo::CopyFields(const Component& src, Component& dst, const CloneMap& map) const {
    // `toInstance` takes a plain void* and casts it back to Component*, so exactly that pointer
    // type must be passed in. The const_cast only satisfies this signature; the copy functions
    // receive the source as const.
    const void* from = toInstance(const_cast<Component*>(&src));
    void* to = toInstance(&dst);
    for (const FieldInfo& f : fields) f.copy(from, to, map);
}

void Registry::Add(TypeInfo info) {
    RegistryData& data = Data();
    data.types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    data.all.push_back(data.types.back().get());
}

// Names are not checked for uniqueness on Add; with duplicates, the one registered first is
// returned.
const TypeInfo* Registry::Find(std::string_view name) {
    for (const TypeInfo* t : Data().all)
        if (t->name == name)
            return t;
    return nullptr;
}

const TypeInfo* Registry::Find(std::type_index type) {
    for (const TypeInfo* t : Data().all)
        if (t->type == type)
            return t;
    return nullptr;
}

std::string Registry::NameOf(std::type_index type) {
    if (const TypeInfo* info = Find(type))
        return info->name;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence `free` as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of the class itself (template arguments keep theirs).
    std::size_t cut = 0;
    // Only colons outside angle brackets move the cut: "cf::Singleton<cf::Observer>" becomes
    // "Singleton<cf::Observer>".
    for (std::size_t i = 0, depth = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name[i] == ':')
            cut = i + 1;
    }
    return name.substr(cut);
}

const std::vector<const TypeInfo*>& Registry::All() {
    return Data().all;
}

}  // namespace cf
