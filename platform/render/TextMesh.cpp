/*
 * Registers the world label's data fields and lists the component with the Renderer, by bare
 * pointer, from enable to disable.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {

void TextMesh::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().texts_, this);
}

// Must run before the component is destroyed; Leave closes the gap, so the remaining labels keep
// their order.
void TextMesh::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().texts_, this);
}

void TextMesh::Describe(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color, {0, 1})
        .Field("characterSize", &TextMesh::characterSize, {0, 1e3})
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("keepInView", &TextMesh::keepInView)
        .Field("offset", &TextMesh::offset, {-1e3, 1e3});
}

CF_REGISTER_COMPONENT(TextMesh)

}  // namespace cf
