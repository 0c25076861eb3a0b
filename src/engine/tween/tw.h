// Tween factories: transform properties, punch, shake, generic values, delayed calls.
//
// Every factory returns a playing tween with the default ease (OutQuad, see
// ease.h). Durations, delays and intervals below 0 (or not finite) are an error:
// they are logged and treated as 0. A null object is an error and gives a dead
// handle. Transform tweens target their object: they die silently with it.
#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/tween/tween.h"

namespace eng::tw {

// Local position (for a rectangle transform, the anchored reference plus offset).
// The vec2 forms leave z alone; the X/Y forms leave the other axes alone, so an X
// and a Y tween on one object compose.
Tween MoveLocal(Object* object, glm::vec3 end, float duration);
Tween MoveLocal(Object* object, glm::vec2 end, float duration);
Tween MoveLocalX(Object* object, float end, float duration);
Tween MoveLocalY(Object* object, float end, float duration);
// World position.
Tween Move(Object* object, glm::vec3 end, float duration);
Tween Move(Object* object, glm::vec2 end, float duration);
Tween MoveX(Object* object, float end, float duration);
Tween MoveY(Object* object, float end, float duration);
// Rectangle anchored position.
Tween MoveAnchored(Object* object, glm::vec2 end, float duration);
Tween MoveAnchoredX(Object* object, float end, float duration);
Tween MoveAnchoredY(Object* object, float end, float duration);
// Local scale; the float form is uniform on all three axes.
Tween Scale(Object* object, float end, float duration);
Tween Scale(Object* object, glm::vec3 end, float duration);
Tween ScaleX(Object* object, float end, float duration);
Tween ScaleY(Object* object, float end, float duration);
// Local z rotation in degrees, straight from start to end (no wrapping at 360,
// so 0 -> 720 spins twice). SetRelative() makes `end` a change from the start.
Tween Rotate(Object* object, float endDegrees, float duration);

// Punch: goes out to start + punch and springs back, ending exactly at the start.
// vibrato: swings over the whole punch; elasticity 0..1: how far each swing goes
// back past the start (0 never crosses it, 1 as far as forward).
Tween PunchPosition(Object* object, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween PunchScale(Object* object, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween PunchScale(Object* object, float punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween PunchRotation(Object* object, float degrees, float duration, int vibrato = 10, float elasticity = 1.f);

// Shake: random offsets around the start, ending exactly at it. The offsets are
// drawn from eng::Random when the shake is created, so a seeded Random repeats it.
// vibrato: shakes per second; randomness 0..180: degrees each new direction may
// stray from straight back; fadeOut: strength falls to 0 over the duration.
// The float strength forms shake x and y.
Tween ShakePosition(Object* object, float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90.f,
                    bool fadeOut = true);
Tween ShakePosition(Object* object, float duration, float strength, int vibrato = 10, float randomness = 90.f,
                    bool fadeOut = true);
Tween ShakeRotation(Object* object, float duration, float strengthDegrees, int vibrato = 10, float randomness = 90.f,
                    bool fadeOut = true);
Tween ShakeScale(Object* object, float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90.f,
                 bool fadeOut = true);
Tween ShakeScale(Object* object, float duration, float strength, int vibrato = 10, float randomness = 90.f,
                 bool fadeOut = true);

// Generic: reads the start through `get` when the tween starts (after its delay)
// and writes every step through `set`. With a target, the tween dies silently when
// the target goes and never calls get/set after that; this is the form for
// component properties (e.g. an image's colour, a canvas group's alpha):
//
//   tw::To(image, [image] { return image->color; }, [image](Color c) { image->color = c; }, end, 0.3f);
//
// Without a target the tween lives until it completes or is killed, and the
// caller keeps whatever get/set touch alive.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end, float duration);
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end, float duration);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
Tween To(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(TweenTarget target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
         float duration);
Tween To(TweenTarget target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
         float duration);
Tween To(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// Alpha only: rgb are read fresh each step, so a colour tween on rgb can run alongside.
Tween Fade(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration);
Tween Fade(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
           float duration);

// A value from `from` to `to`, handed to `set` every step (nothing is read).
Tween Value(float from, float to, float duration, std::function<void(float)> set);
Tween Value(glm::vec2 from, glm::vec2 to, float duration, std::function<void(glm::vec2)> set);
Tween Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> set);
Tween Value(Color from, Color to, float duration, std::function<void(Color)> set);

// Calls fn once `seconds` have passed (scaled time; SetUpdate(true) for real time).
// Killing it before then means fn never runs.
Tween DelayedCall(float seconds, std::function<void()> fn);

Sequence NewSequence();

}  // namespace eng::tw
