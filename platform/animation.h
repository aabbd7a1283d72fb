#pragma once
// Animation: animators that play the named states of a controller, driven by boolean parameters and
// switched off at will, and the keyframed clips they play (local position, rotation, scale, colour).
//
//   Animator             the component (state ids: Animator::StringToHash)
//   AnimatorController   states, parameters and transitions, a data asset
//   AnimationClip        curves of keyframes, a data asset
//   Animators            the system that advances animators in the AdvanceFrame phase

#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Animators.h"
