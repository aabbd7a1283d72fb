#pragma once
// The box that a directional light's shadow map covers: an orthographic view along the light that
// holds the sphere around the near part of the camera's view (from the near clip to a shadow
// distance), reaching back toward the light so that casters above the view still throw their
// shadows into it. The sphere's size depends only on the camera's field of view, aspect and
// distances, not on where it looks, and its centre is moved in whole texels of the map: as the
// camera moves or turns, shadow edges stay where they are instead of shimmering. No GL here.

#include "platform/core/Math.h"

namespace cf {

// What the camera sees, in world space.
struct ViewVolume {
    Vec3 position;
    Quat rotation;      // looking along its +Z, +Y up
    float fieldOfView;  // vertical, degrees
    float aspect;       // width / height
    float nearClip;
    float farClip;  // the shadows' reach: the camera's far clip or a shorter shadow distance
};

struct ShadowFrustum {
    Mat4 viewProjection;   // world to the map's clip space (x, y, depth all in [-1, 1] inside)
    Vec3 lightDirection;   // the way the light travels, normalised
    Vec3 centre;           // the centre of the covered sphere, in world space
    float radius = 0;      // of the covered sphere, and half the box's side
    float texelSize = 0;   // world units per texel of the map
    float depthRange = 0;  // the box's length along the light

    // The frustum for a light travelling along `lightDirection` (need not be normalised) over a map
    // of `mapSize` x `mapSize` texels.
    static ShadowFrustum Fit(const ViewVolume& view, Vec3 lightDirection, int mapSize);

    // True when the sphere lies wholly outside the box, so that it neither casts nor receives.
    bool Outside(Vec3 point, float sphereRadius) const;
};

}  // namespace cf
