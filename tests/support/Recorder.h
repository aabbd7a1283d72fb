#pragma once
// A component that appends every hook it receives to a shared journal, for lifecycle tests.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace cf::test {

class Recorder : public Component {
public:
    explicit Recorder(std::string name = "r") : label(std::move(name)) {}

    std::string label;
    // Shared by every recorder, copies included; tests clear it first.
    inline static std::vector<std::string> journal;
    Ref<Object> link;    // an authored reference, for template copy tests
    Ref<Recorder> peer;  // a component reference, for template copy tests
    float number = 0;

    static void Describe(TypeBuilder<Recorder>& t);

    void Note(const char* hook) { journal.push_back(label + ":" + hook); }

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnFrame() override { Note("frame"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

}  // namespace cf::test
