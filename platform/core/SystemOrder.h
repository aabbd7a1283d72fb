#pragma once
// The frame's systems in the one order they run. World::Frame calls each phase's hook on every
// system in this order: BeginFrame on all of them, then StepPhysics on all of them at each physics
// step, then AdvanceFrame, Overlay, Draw and EndFrame (the phases are listed in World.h). Each system
// returns its own value from System::Order(); two systems never share one (World::Get fails on a
// second system with a place already taken), so the order never depends on which system was used
// first.
//
// To add a system: give it a value here at the place its hooks must run, say in the comment what
// it must come after, and return that value from its Order(). Test systems take places below the
// named ones (static_cast<SystemOrder>(-1) and lower), ahead of every engine system.

namespace cf {

enum class SystemOrder {
    Input,         // samples this frame's keys and pointer first
    EventSystem,   // turns the sampled pointer into UI events
    Physics,       // advances the physics world and delivers contacts at each step
    Tweens,        // tweened values move, then
    Animators,     // animated poses, then
    LayoutGroups,  // layout groups place their children where tweens and animators left them
    Canvases,      // the UI's draw lists, before the renderer draws
    Renderer,      // reads the frame's target size at BeginFrame; draws the scene, then the UI
    SceneManager,  // loads a requested scene at the end of the frame, after drawing
    Debris,        // no frame work: the pieces broken off a level
    PeopleCensus,  // game, no frame work: counts the active chain controllers
    LevelWatch,    // game, at the end of the frame: samples the chain for the level's measures
    AppControl,    // no frame work: quit requests and the claim on the Escape key
};

}  // namespace cf
