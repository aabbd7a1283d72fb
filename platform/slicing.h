#pragma once
// Cutting objects apart: the markers that say what may be cut.

#include "platform/AsyncSliceable.h"
