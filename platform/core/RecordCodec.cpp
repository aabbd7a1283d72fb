/*
 * Walks a JSON object and hands each member to the reader of the matching record field.
 */
#include "platform/core/RecordCodec.h"

#include <nlohmann/json.hpp>

namespace cf {

void ReadRecordFields(void* record, const TypeInfo& fields, const Json& json, LoadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail(std::string("expected an object, got ") + json.type_name());
        return;
    }
    for (const auto& [key, value] : json.items()) {
        // Push comes before the lookup, so both outcomes run with the key on the context.
        ctx.Push(key);
        if (const FieldInfo* field = fields.FindField(key))
            field->read(record, value, ctx);
        else
            ctx.Fail("unknown field '" + key + "'");
        ctx.Pop();
    }
}

}  // namespace cf
