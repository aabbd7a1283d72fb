#pragma once
// The values an authored number may take, both ends included. For a list, a vector, a colour or a
// rotation, each of its numbers.

namespace cf {

struct Range {
    double min;
    double max;
};

}  // namespace cf
