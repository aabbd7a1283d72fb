// The drawn cues of a person's state: the marker over free people and the darker dead.

#include <gtest/gtest.h>

#include "game/crowd/FreeMarker.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

struct Marked {
    GuyScript* guy;
    TextMesh* label;
    SkinnedRenderer* body;
};

// A scene person with a label on its hips, a drawn body and a FreeMarker.
Marked Mark(GuyScript& guy) {
    Object& top = guy.GetObject();
    TextMesh& label = guy.hips->AddComponent<TextMesh>();
    label.text.push_back('!');
    label.color = {1, 0.8f, 0.1f, 1};
    SkinnedRenderer& body = guy.GetWorld().CreateObject("Body", &top).AddComponent<SkinnedRenderer>();
    top.AddComponentWith<FreeMarker>([&](FreeMarker& m) { m.marker = guy.hips.Get(); });
    return {&guy, &label, &body};
}

TEST(FreeMarkerTest, OnlyFreePeopleShowTheMarkerAndOnlyTheDeadAreDrawnDarker) {
    CrowdScene scene;
    GuyScript& player = scene.Person("Player", {0, 10, 0});
    scene.Controller(player);
    const Marked member = Mark(player);
    const Marked free = Mark(scene.Person("Free", {-4, 10, 0}));
    const Marked joining = Mark(scene.Person("Joining", {2, 10, 0}));
    const Marked dead = Mark(scene.Person("Dead", {4, 10, 0}));
    scene.Frames(1);
    EXPECT_GT(joining.label->color.a, 0);  // free until it joins
    joining.guy->TryFix(player);
    dead.guy->Die();
    scene.Frames(1);

    const FreeMarker& marker = *free.guy->GetComponent<FreeMarker>();
    struct Case {
        const char* name;
        Marked person;
        bool shown;
        Color tint;
    } cases[] = {{"the player", member, false, Color::White()},
                 {"a free person", free, true, Color::White()},
                 {"a new member", joining, false, Color::White()},
                 {"a dead person", dead, false, marker.deadTint}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.person.label->color.a > 0, c.shown);
        EXPECT_EQ(c.person.body->tint, c.tint);
        EXPECT_EQ(c.person.guy->hips->GetComponent<RigidBody>() != nullptr, true);  // nothing else changed
    }
    // The marker floats over the hips, bobbing in world axes.
    const float first = free.label->offset.y;
    EXPECT_NEAR(first, marker.height, marker.bob + 1e-4f);
    EXPECT_EQ(free.label->offset.x, 0);
    scene.Frames(20);
    EXPECT_NE(free.label->offset.y, first);
    EXPECT_NEAR(free.label->offset.y, marker.height, marker.bob + 1e-4f);
}

}  // namespace
}  // namespace cf::test
