/*
 * Describes a sample component with two authored lists, one of them of records that have their own
 * field description. The explicit instantiation at the end generates the record codec's code here.
 */
#include "kit/panels/SomeClass.h"

#include "platform/core/Object.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"

namespace cf {

void SomeData::Describe(TypeBuilder<SomeData>& t) {
    t.Field("someInt", &SomeData::someInt)
        .Field("someObject", &SomeData::someObject)
        .Field("someType", &SomeData::someType);
}

void SomeClass::Describe(TypeBuilder<SomeClass>& t) {
    t.Field("someDataList", &SomeClass::someDataList).Field("someObjects", &SomeClass::someObjects);
}

CF_REGISTER_COMPONENT(SomeClass)

template struct RecordCodec<SomeData>;

}  // namespace cf
