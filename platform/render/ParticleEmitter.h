#pragma once
// A small particle emitter for hit effects, splashes, fuses and explosions. Particles leave the
// emitter's position (within `radius` of it) in a cone of half-angle `spread` degrees around the
// object's up axis, fly under `gravity` times the world's pull (9.81 m/s^2 down) and `drag`, and
// change size and colour (alpha included) linearly over their life. Each is drawn as an instance of a
// built-in mesh; a Quad is turned to face the camera. Particles live in world space, and a moving
// emitter leaves them behind, unless `localSpace` is set: then positions, the cone and gravity are
// in the object's own frame, and the particles move, turn and scale with it (an effect carried by
// the camera stays on screen).
//
// With `colors`, each particle takes one of them at random and its colour over life is that colour
// times the start-to-end blend (white to clear alpha fades them all out). With `spin`, each particle
// tumbles about an axis of its own at a rate drawn from that range in degrees a second, from a random
// angle: paper bits that flutter, showing their face and then their edge. With `flutter` as well, a
// tumbling particle also sways from side to side (along the x axis, of the world or of the object in
// local space) at up to that speed in units a second, once each way per turn, as falling paper does.
//
//   {"type": "ParticleEmitter", "burst": 24, "rate": 0, "duration": 0.5, "lifetime": [0.4, 0.8],
//    "speed": [2, 5], "spread": 35, "gravity": 1, "drag": 0.5, "startSize": 0.15, "endSize": 0.02,
//    "startColor": [0.5, 0.8, 1, 1], "endColor": [0.8, 0.9, 1, 0], "mesh": "Sphere",
//    "destroyWhenDone": true}
//
// Playing starts each time the component is enabled (and at Play): `burst` particles at once, then a
// stream of `rate` a second for `duration` seconds, or for as long as it plays with `loop`. Particles
// advance in the frame hook with the frame's scaled time, at most `maxParticles` alive at once. When
// the stream is over and the last particle is gone the emitter stops; with destroyWhenDone it then
// destroys its object (fire-and-forget effect copies clean up after themselves).
//
// Random numbers come from a stream of the emitter's own, seeded at each start from `seed`, the frame
// number and the emitter's position: a run repeats exactly, and emitters never draw from the game's
// source (Random.h), so effects change none of the game's numbers.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RandomStream.h"
#include "platform/geometry/Primitive.h"

namespace cf {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;                // seconds since it was emitted
    float lifetime = 1;           // seconds it lives
    Color tint = Color::White();  // its colour from `colors`
    Vec3 spinAxis = Vec3::Up();
    float spinRate = 0;  // degrees a second
    float angle = 0;     // degrees turned about spinAxis
};

class ParticleEmitter : public Component {
public:
    int burst = 10;
    float rate = 0;  // particles a second while the stream runs
    float duration = 1;
    bool loop = false;
    Vec2 lifetime{0.5f, 1};  // a particle's life, between these two
    Vec2 speed{1, 3};        // its speed when emitted, between these two
    float spread = 30;       // degrees from the up axis; 180 emits in every direction
    float radius = 0;        // particles start within this distance of the emitter
    float gravity = 1;
    float drag = 0;
    float startSize = 0.1f, endSize = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();
    std::vector<Color> colors;  // a palette; empty: every particle white before the blend
    Vec2 spin{0, 0};            // tumbling rate in degrees a second, between these two
    float flutter = 0;          // sideways sway of a tumbling particle, units a second at most
    bool localSpace = false;
    Primitive mesh = Primitive::Sphere;
    int maxParticles = 256;
    int seed = 0;
    bool destroyWhenDone = false;

    // Starts afresh (a new burst, the stream from its beginning); particles in flight live on.
    void Play();
    // Ends the stream; particles in flight live on.
    void Stop() { streaming_ = false; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return streaming_ || !particles_.empty(); }

    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's size and colour at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // Where a particle is drawn in the world: its position, its turn (a Quad faces a camera turned
    // by `cameraRotation` before it tumbles) and its size, through the object's frame in local space.
    Mat4 Placement(const Particle& p, Quat cameraRotation) const;

    static void Describe(TypeBuilder<ParticleEmitter>& t);

protected:
    // Joins the renderer's draw list and plays.
    void OnEnable() override;
    void OnDisable() override;
    // Emits the stream's share of the frame, then moves and ages the particles.
    void OnFrame() override;

private:
    void Emit(int count);
    void Tumble(Particle& p);
    void Advance(float dt);

    std::vector<Particle> particles_;
    RandomStream random_;
    bool streaming_ = false;
    float played_ = 0;  // seconds of stream so far
    float owed_ = 0;    // fraction of a particle carried to the next frame
};

}  // namespace cf
