// One shown hint: its trail object, the transforms of its line's cells and its pair.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/object.h"

class HintEffect {
 public:
  HintEffect(eng::Ref<eng::Object> effect, std::vector<eng::Transform*> path, int32_t pair)
      : _effectObject(std::move(effect)), _path(std::move(path)), _pair(pair) {}

  eng::Ref<eng::Object> _effectObject;
  std::vector<eng::Transform*> _path;
  int32_t _pair = 0;
};
