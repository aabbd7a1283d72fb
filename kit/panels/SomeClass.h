#pragma once
// An example of authored data on a component: a list of records and a list of objects. Nothing
// reads them.
//
//   {"type": "SomeClass", "someDataList": [{"someInt": 3, "someObject": "A", "someType": "Type2"}]}

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

enum class SomeType { Type1 = 0, Type2 = 1 };

template <>
struct EnumNames<SomeType> {
    static constexpr std::array names{"Type1", "Type2"};
};

struct SomeData {
    int someInt = 0;
    Ref<Object> someObject;
    SomeType someType = SomeType::Type1;

    static void Describe(TypeBuilder<SomeData>& t);
};

template <>
struct FieldCodec<SomeData> : RecordCodec<SomeData> {};

class SomeClass : public Component {
public:
    std::vector<SomeData> someDataList;
    std::vector<Ref<Object>> someObjects;

    static void Describe(TypeBuilder<SomeClass>& t);
};

}  // namespace cf
