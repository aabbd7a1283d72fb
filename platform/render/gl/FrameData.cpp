/*
 * Appends quads as two triangles, a-b-c and a-c-d, extending the last batch while the sprite stays
 * the same, so the drawing order is kept.
 */
#include "platform/render/gl/FrameData.h"

namespace cf::gl {

void QuadList::AddQuad(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const QuadVertex& d,
                       const std::shared_ptr<Sprite>& sprite) {
    int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
    if (batches.empty() || batches.back().sprite != sprite)
        batches.push_back({sprite, first, 0});
    batches.back().count += 6;
}

}  // namespace cf::gl
