// Stages written as text in a test: a text the parser refuses fails the calling test.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "model/stage_data.h"

namespace board_test {

// The parsed stage; an empty one (and a test failure naming the fault) when the text is refused.
inline StageData StageOf(std::string_view text, std::string_view resource = "test") {
  StageDataResult parsed = ParseStageText(text, resource);
  if (!parsed) {
    ADD_FAILURE() << parsed.error();
    return {};
  }
  return std::move(parsed).value();
}

}  // namespace board_test
