// The generator rebuilds the checked-in pack byte for byte, on any thread count.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pack_build.h"
#include "pack_plan.h"
#include "stage_text.h"

namespace stagegen {
namespace {

std::string CheckedIn(int stage) {
  std::ifstream in(std::string(TETHER_SOURCE_DIR) + "/assets/Stage/stage_" + std::to_string(stage) + ".txt",
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The 5 x 5 and 6 x 6 classes (130 stages) are quick to rebuild; larger
// boards follow the same code path with other sizes.
TEST(Reproduce, SmallSizeClassesMatchTheCheckedInPack) {
  std::vector<std::string> texts[2];
  const int threads[2] = {1, 3};
  for (int run = 0; run < 2; ++run) {
    BuildOptions b;
    b.seed = kPackSeed;
    b.threads = threads[run];
    b.wanted = [](int s) { return SlotOf(s).size <= 6; };
    for (const auto& s : BuildPack(b)) {
      texts[run].push_back(FormatStage(s.size, s.solution));
      if (run == 0) {
        EXPECT_EQ(texts[run].back(), CheckedIn(s.stage)) << "stage " << s.stage;
      }
    }
  }
  EXPECT_EQ(texts[0].size(), 130u);
  EXPECT_EQ(texts[0], texts[1]);
}

}  // namespace
}  // namespace stagegen
