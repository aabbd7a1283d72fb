/*
 * Takes a snapshot of the camera and counters on the first Reset and writes it back on each one.
 * That first call must come before a level is instantiated, or the level's own changes would pass
 * for the scene's. Objects destroyed since are skipped.
 */
#include "game/levels/LevelStage.h"

#include <algorithm>

#include "game/crowd/Referencer.h"
#include "platform/render/Camera.h"

namespace cf {

void LevelStage::Note(World& world) {
    // Set even when no camera or counters are found; the search is not repeated later.
    noted_ = true;
    if (Camera* camera = Camera::Main(world)) {
        Object& object = camera->GetObject();
        camera_ = &object;
        cameraPosition_ = object.Position();
        cameraRotation_ = object.Rotation();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) cameraChildren_.push_back(&object.Child(i));
    }
    if (auto* counters = world.FindComponent<Referencer>()) {
        for (const Ref<Text>& text : {counters->scoreText, counters->coinsText})
            if (text)
                counters_.push_back({text, text->text});
        backings_ = counters->backings;
    }
}

void LevelStage::Reset(World& world) {
    if (!noted_)
        Note(world);
    if (Object* camera = camera_.Get()) {
        camera->SetPositionAndRotation(cameraPosition_, cameraRotation_);
        // The win effect and the plus-one texts of the level before go with it.
        for (std::size_t i = 0; i < camera->ChildCount(); ++i) {
            // Walking by index relies on Destroy leaving the child list unchanged for now;
            // immediate removal would shift the next child into this slot and skip it.
            Object& child = camera->Child(i);
            if (std::find(cameraChildren_.begin(), cameraChildren_.end(), &child) == cameraChildren_.end())
                world.Destroy(child);
        }
    }
    for (const Counter& counter : counters_)
        if (Text* text = counter.text.Get()) {
            text->text = counter.authored;
            text->GetObject().SetActive(true);
        }
    for (const Ref<Object>& backing : backings_)
        if (Object* object = backing.Get())
            object->SetActive(true);
}

}  // namespace cf
