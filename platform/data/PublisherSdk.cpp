/*
 * Keeps the tally in one file-local integer that nothing sets back to zero.
 */
#include "platform/data/PublisherSdk.h"

namespace cf {

namespace {
int setupCount = 0;
}  // namespace

void PublisherSdk::Setup() {
    ++setupCount;
}

int PublisherSdk::SetupCount() {
    return setupCount;
}

}  // namespace cf
