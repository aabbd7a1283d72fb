#pragma once
// A picture drawn by the user interface: a PNG file, read on first use. A shared data asset:
//
//   assets/sprites/Coin.json   {"type": "Sprite", "image": "sprites/coin.png"}
//
// `image` is an asset path (relative to Assets::Root()); a sprite file's image must lie inside the
// asset root (see Assets.h). Sprites made in code may name any file, or wrap an image directly. Drawn with Renderer::DrawQuad.

#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Image.h"

namespace cf {

class Sprite : public Asset {
public:
    std::string image;

    static std::shared_ptr<Sprite> FromImage(Image pixels);

    // The pixels; the file is read on the first call (an unreadable file gives an empty image and a
    // log error, once).
    const Image& Pixels() const;
    int Width() const { return Pixels().width; }
    int Height() const { return Pixels().height; }

    // Refuses an image path that leaves the asset root.
    void OnLoaded(LoadContext& ctx) override;

    static void Describe(TypeBuilder<Sprite>& t);

private:
    mutable Image pixels_;
    mutable bool loaded_ = false;
};

}  // namespace cf
