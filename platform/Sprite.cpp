/*
 * Supplies a sprite's pixels, either handed over ready-made or loaded from its file on first
 * request.
 */
#include "platform/Sprite.h"

namespace cf {

std::string AssetFolder() {
    return CHAINFALL_SOURCE_DIR "/assets";
}

std::shared_ptr<Sprite> Sprite::FromImage(Image pixels) {
    auto sprite = std::make_shared<Sprite>();
    sprite->pixels_ = std::move(pixels);
    sprite->loaded_ = true;
    return sprite;
}

const Image& Sprite::Pixels() const {
    if (!loaded_) {
        // Set before loading, so the file is tried once; an empty name leaves the image empty.
        loaded_ = true;
        if (!image.empty())
            pixels_ = Image::Load(image.front() == '/' ? image : AssetFolder() + "/" + image);
    }
    return pixels_;
}

void Sprite::Describe(TypeBuilder<Sprite>& t) {
    t.Field("image", &Sprite::image);
}

CF_REGISTER_ASSET(Sprite)

}  // namespace cf
