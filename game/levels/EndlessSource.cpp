/*
 * Owns the single source in a function-local static, so a pointer got from Installed dies with the
 * next Install.
 */
#include "game/levels/EndlessSource.h"

namespace cf {
namespace {

std::unique_ptr<EndlessSource>& Slot() {
    static std::unique_ptr<EndlessSource> source;
    return source;
}

}  // namespace

void EndlessSource::Install(std::unique_ptr<EndlessSource> source) {
    Slot() = std::move(source);
}

EndlessSource* EndlessSource::Installed() {
    return Slot().get();
}

}  // namespace cf
