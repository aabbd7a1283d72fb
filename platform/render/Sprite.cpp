/*
 * Holds a sprite's picture, read from its file by the first Pixels() call and kept from then on;
 * loading the asset checks only the path.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Registry.h"
#include "platform/data/Assets.h"

namespace cf {

std::shared_ptr<Sprite> Sprite::FromImage(Image pixels) {
    auto sprite = std::make_shared<Sprite>();
    sprite->pixels_ = std::move(pixels);
    // Keeps Pixels() from replacing the given image with one from a file.
    sprite->loaded_ = true;
    return sprite;
}

const Image& Sprite::Pixels() const {
    if (!loaded_) {
        // Set before the read, so a failed load is not tried again.
        loaded_ = true;
        if (!image.empty())
            pixels_ = Image::Load(Assets::FullPath(image));
    }
    return pixels_;
}

void Sprite::OnLoaded(LoadContext& ctx) {
    if (image.empty())
        return;
    if (Loaded<std::string> file = Assets::FullPathInRoot(image); !file) {
        ctx.Push("image");
        ctx.Fail(file.error);
    }
}

void Sprite::Describe(TypeBuilder<Sprite>& t) {
    t.Field("image", &Sprite::image);
}

CF_REGISTER_ASSET(Sprite)

}  // namespace cf
