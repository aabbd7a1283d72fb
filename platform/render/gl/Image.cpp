/*
 * Gives pixel access in float colours and moves images between memory and files, over one buffer
 * of four bytes a pixel, row by row. Load and SavePng log a failure and return an empty image or
 * false.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/CFile.h"
#include "platform/core/Log.h"

// libstb ships the stb_image and stb_image_write implementations: only the headers are used here.

namespace cf {
namespace {

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Clamping
// first keeps the value within a byte.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Color Image::At(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Widened before multiplying so a large image cannot overflow int. With width 100, pixel (3,
    // 2) starts at byte (200 + 3) * 4 = 812.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::Set(int x, int y, Color c) {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Image Image::Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds; `channels` only
    // receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("cannot read image '", path, "': ", stbi_failure_reason());
        return {};
    }
    Image image(w, h);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("cannot write image '", path, "': the image is empty");
        return false;
    }
    // Written through our own file so that a failed write or close (a full disk) is seen.
    struct Output {
        CFile file;
        bool written;
    } out{CFile(std::fopen(path.c_str(), "wb")), true};
    if (!out.file) {
        Log::Error("cannot write image '", path, "': ", std::strerror(errno));
        return false;
    }
    auto write = [](void* context, void* data, int size) {
        auto* o = static_cast<Output*>(context);
        // Once a write has failed, the && skips all later ones, so `written` stays false.
        o->written = o->written && std::fwrite(data, 1, static_cast<std::size_t>(size), o->file.get()) ==
                                       static_cast<std::size_t>(size);
    };
    bool encoded = stbi_write_png_to_func(write, &out, width, height, 4, pixels.data(), width * 4) != 0;
    bool written = out.written && std::fflush(out.file.get()) == 0;
    int error = errno;
    // fclose stands left of && so that it runs even after a failed write. release() gives up
    // ownership first, or `out` would close the file again.
    written = std::fclose(out.file.release()) == 0 && written;
    if (!encoded || !written) {
        Log::Error("cannot write image '", path, "': ", encoded ? std::strerror(error) : "encoding failed");
        return false;
    }
    return true;
}

}  // namespace cf
