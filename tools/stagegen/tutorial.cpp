// Stages 1 and 2, as solution lines.
#include "tutorial.h"

namespace stagegen {

// AAAAA
// BBBBB
// CCCCC
// DDDDC
// CCCCC
Solution TutorialStage1() {
  return {{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 19, 24, 23, 22, 21, 20}, {15, 16, 17, 18}}};
}

// ACBBB
// ACBDC
// ACBDC
// ACBDC
// ACCCC
Solution TutorialStage2() {
  return {{{0, 5, 10, 15, 20}, {4, 3, 2, 7, 12, 17}, {1, 6, 11, 16, 21, 22, 23, 24, 19, 14, 9}, {8, 13, 18}}};
}

}  // namespace stagegen
