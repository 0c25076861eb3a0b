// Linked into test programs whose stores are real files: the desktop's file storage for the
// whole program, as the game has it.
#include <gtest/gtest.h>

#include "engine/platform/desktop/file_storage.h"

namespace {

class FileStorageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { eng::Storage::Install(std::make_shared<eng::desktop::FileStorage>()); }
  void TearDown() override { eng::Storage::Install(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kFileStorage =
    ::testing::AddGlobalTestEnvironment(new FileStorageEnvironment);

}  // namespace
