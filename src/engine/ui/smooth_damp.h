// A critically damped spring towards a target (scroll views settling back into bounds).
#pragma once

namespace eng {

// Moves `current` towards `target`, taking about `smoothTime` seconds; `velocity`
// carries over between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace eng
