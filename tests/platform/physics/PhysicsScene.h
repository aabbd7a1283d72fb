#pragma once
// A small physics scene built in code: bodies and colliders made in one call, physics steps of
// 0.02 s (one per frame), captured log lines, and a component that records the contacts it hears.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace cf::test {

// Records every contact hook as "<kind> <other object's name>", with the step it came in.
class ContactLog : public Component {
public:
    struct Entry {
        std::string text;
        int step;
        Collision collision;
    };
    std::vector<Entry> entries;
    int step = 0;

    void OnPhysicsStep() override { ++step; }
    void OnTriggerEnter(Collider& other) override {
        entries.push_back({"enter " + other.GetObject().Name(), step, {}});
    }
    void OnTriggerStay(Collider& other) override {
        entries.push_back({"stay " + other.GetObject().Name(), step, {}});
    }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"collide " + c.GetObject().Name(), step, c});
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.text);
        return out;
    }
};

class PhysicsScene {
public:
    static constexpr float kStep = 0.02f;

    PhysicsScene() {
        world.SetFixedStep(kStep);
        sink_ = Log::AddSink(log);
    }

    World world;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();

    Physics& physics() { return world.Get<Physics>(); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kStep);
    }

    Object& Place(const std::string& name, Vec3 position, Object* parent = nullptr) {
        Object& o = world.CreateObject(name, parent);
        o.SetPosition(position);
        return o;
    }
    // A dynamic body with a box or sphere collider; `configure` sets the body before it joins.
    template <class Configure>
    RigidBody& Body(const std::string& name, Vec3 position, Configure&& configure) {
        Object& o = Place(name, position);
        auto& body = o.AddComponentWith<RigidBody>(configure);
        return body;
    }
    RigidBody& Ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1) {
        RigidBody& body = Body(name, position, [&](RigidBody& b) { b.SetMass(mass); });
        body.GetObject().AddComponentWith<SphereCollider>([&](SphereCollider& c) { c.radius = radius; });
        return body;
    }
    RigidBody& Crate(const std::string& name, Vec3 position, Vec3 size = Vec3::One(), float mass = 1) {
        RigidBody& body = Body(name, position, [&](RigidBody& b) { b.SetMass(mass); });
        body.GetObject().AddComponentWith<BoxCollider>([&](BoxCollider& c) { c.size = size; });
        return body;
    }
    BoxCollider& StaticBox(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        return Place(name, position).AddComponentWith<BoxCollider>([&](BoxCollider& c) {
            c.size = size;
            c.isTrigger = trigger;
        });
    }
    // A floor with its top at y = 0.
    BoxCollider& Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

private:
    Log::SinkHandle sink_;
};

}  // namespace cf::test
