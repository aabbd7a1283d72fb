/*
 * Simulates particles on the CPU. Play seeds the random stream and emits the burst; OnFrame emits
 * what the stream owes, then Advance moves, ages and removes particles. Emit is the single place
 * that adds them. The Renderer reads the list and gets each particle's colour, size and matrix
 * from ColorOf, SizeOf and Placement. Emit and Tumble draw random numbers in a fixed order, so
 * adding, skipping or reordering a draw changes the later particles for the same seed.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kShortestLife = 1e-3f;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

// Two unit vectors normal to `axis` and to each other.
void Across(Vec3 axis, Vec3* u, Vec3* w) {
    // The helper must not be near parallel to `axis`, or the cross product shrinks towards zero:
    // (0, 1, 0) has x = 0 and takes Right, (1, 0, 0) takes Up.
    const Vec3 any = std::fabs(axis.x) < 0.9f ? Vec3::Right() : Vec3::Up();
    *u = Normalized(Cross(axis, any));
    *w = Cross(axis, *u);
}

}  // namespace

void ParticleEmitter::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().emitters_, this);
    Play();
}

void ParticleEmitter::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().emitters_, this);
}

void ParticleEmitter::Play() {
    const Vec3 at = GetObject().Position();
    // Going through 32 bits stops a negative seed from sign-extending: -1 enters as 4294967295.
    // Emitters with equal seeds started in one frame at one position draw the same numbers.
    std::uint64_t hash =
        Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)), GetWorld().FrameCount());
    for (int i = 0; i < 3; ++i) hash = Mix(hash, std::bit_cast<std::uint32_t>(at[i]));
    random_.Seed(hash);
    played_ = 0;
    owed_ = 0;
    streaming_ = rate > 0 && (duration > 0 || loop);
    Emit(burst);
}

void ParticleEmitter::Emit(int count) {
    const Object& object = GetObject();
    const Vec3 origin = localSpace ? Vec3{} : object.Position();
    const Vec3 up = localSpace ? Vec3::Up() : Normalized(object.Up());
    Vec3 u, w;
    Across(up, &u, &w);
    const float lowestCos = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDegToRad);
    // Particles over the cap are dropped, not postponed: with 250 of 256 alive, a burst of 10 adds
    // 6. A negative result just skips the loop.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // Uniform over the cone's cap: the cosine of the angle from the axis is uniform.
        const float cosine = random_.Range(lowestCos, 1.0f);
        const float sine = std::sqrt(std::max(0.0f, 1 - cosine * cosine));
        const float turn = random_.Range(0.0f, 2 * kPi);
        const Vec3 direction = up * cosine + (u * std::cos(turn) + w * std::sin(turn)) * sine;
        Particle p;
        // The cube root evens out the density through the volume: a draw of 0.125 lands at half
        // the radius, which encloses an eighth of it.
        p.position = origin + direction * (radius * std::cbrt(random_.Range(0.0f, 1.0f)));
        p.velocity = direction * random_.Range(speed.x, speed.y);
        // Keeps the lifetime above zero, since SizeOf and ColorOf divide by it.
        p.lifetime = std::max(random_.Range(lifetime.x, lifetime.y), kShortestLife);
        if (!colors.empty())
            p.tint = colors[static_cast<std::size_t>(random_.Range(0, static_cast<int>(colors.size())))];
        if (spin.x != 0 || spin.y != 0)
            Tumble(p);
        particles_.push_back(p);
    }
}

// A random axis (uniform over the sphere), rate and starting angle.
void ParticleEmitter::Tumble(Particle& p) {
    const float z = random_.Range(-1.0f, 1.0f), turn = random_.Range(0.0f, 2 * kPi);
    const float across = std::sqrt(std::max(0.0f, 1 - z * z));
    p.spinAxis = {across * std::cos(turn), across * std::sin(turn), z};
    p.spinRate = random_.Range(spin.x, spin.y);
    p.angle = random_.Range(0.0f, 360.0f);
}

void ParticleEmitter::OnFrame() {
    const float dt = GetWorld().FrameTime();
    if (streaming_) {
        // The last frame is charged just the time left: with duration 0.5, played_ 0.49 and dt
        // 0.02, span is 0.01.
        const float span = loop ? dt : std::min(dt, duration - played_);
        played_ += dt;
        owed_ += rate * std::max(span, 0.0f);
        // Whole particles go out and the fraction waits: at rate 30 and dt 0.016, owed_ reaches
        // 0.48, 0.96, then 1.44, which emits one and keeps 0.44.
        const int due = static_cast<int>(owed_);
        owed_ -= static_cast<float>(due);
        Emit(due);
        if (!loop && played_ >= duration)
            streaming_ = false;
    }
    Advance(dt);
    if (destroyWhenDone && !IsAlive())
        GetWorld().Destroy(GetObject());
}

void ParticleEmitter::Advance(float dt) {
    const Vec3 pull{0, -kGravity * gravity * dt, 0};
    // Dividing keeps the factor above 0 and at most 1 for a drag of zero or more: drag 100 and dt
    // 0.02 give 1/3, where 1 - drag * dt would give -1 and reverse the motion.
    const float keep = 1 / (1 + drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + pull) * keep;
        p.position += p.velocity * dt;
        // Sway moves the position directly, so drag does not damp it; a particle with angle 0 and
        // no spin does not sway.
        p.position.x += flutter * std::sin(p.angle * kDegToRad) * dt;
        p.angle = std::fmod(p.angle + p.spinRate * dt, 360.0f);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
    const Color blend = Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    return {blend.r * p.tint.r, blend.g * p.tint.g, blend.b * p.tint.b, blend.a * p.tint.a};
}

Mat4 ParticleEmitter::Placement(const Particle& p, Quat cameraRotation) const {
    const Object& object = GetObject();
    Quat turn = Quat::Identity();
    // In local space LocalToWorld applies the object's rotation again below, so the inverse
    // cancels it and leaves the quad facing the camera.
    if (mesh == Primitive::Quad)
        turn = localSpace ? Inverse(object.Rotation()) * cameraRotation : cameraRotation;
    if (p.spinRate != 0 || p.angle != 0)
        turn = turn * Quat::AngleAxis(p.angle, p.spinAxis);
    const Mat4 local = Mat4::TRS(p.position, turn, Vec3::One() * SizeOf(p));
    return localSpace ? object.LocalToWorld() * local : local;
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.Field("burst", &ParticleEmitter::burst, {0, 10000})
        .Field("rate", &ParticleEmitter::rate, {0, 10000})
        .Field("duration", &ParticleEmitter::duration, {0, 3600})
        .Field("loop", &ParticleEmitter::loop)
        .Field("lifetime", &ParticleEmitter::lifetime, {0, 600})
        .Field("speed", &ParticleEmitter::speed, {-1000, 1000})
        .Field("spread", &ParticleEmitter::spread, {0, 180})
        .Field("radius", &ParticleEmitter::radius, {0, 100})
        .Field("gravity", &ParticleEmitter::gravity, {-100, 100})
        .Field("drag", &ParticleEmitter::drag, {0, 100})
        .Field("startSize", &ParticleEmitter::startSize, {0, 100})
        .Field("endSize", &ParticleEmitter::endSize, {0, 100})
        .Field("startColor", &ParticleEmitter::startColor, {0, 1})
        .Field("endColor", &ParticleEmitter::endColor, {0, 1})
        .Field("colors", &ParticleEmitter::colors, {0, 1})
        .Field("spin", &ParticleEmitter::spin, {-100000, 100000})
        .Field("flutter", &ParticleEmitter::flutter, {0, 1000})
        .Field("localSpace", &ParticleEmitter::localSpace)
        .Field("mesh", &ParticleEmitter::mesh)
        .Field("maxParticles", &ParticleEmitter::maxParticles, {0, 100000})
        .Field("seed", &ParticleEmitter::seed, {-2147483648.0, 2147483647.0})
        .Field("destroyWhenDone", &ParticleEmitter::destroyWhenDone);
}

CF_REGISTER_COMPONENT(ParticleEmitter)

}  // namespace cf
