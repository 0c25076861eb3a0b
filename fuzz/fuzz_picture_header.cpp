// The picture checks made before a download is decoded: the size a PNG or JPEG header claims and
// whether the bytes reach the format's end marker, on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/picture_check.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const eng::PictureFormat format = eng::SniffPictureFormat(bytes);
  const auto claimed = eng::ClaimedPictureSize(bytes);
  // Only a known format claims a size.
  Check(!claimed || format != eng::PictureFormat::Unknown);
  const std::string cut = eng::CheckPictureComplete(bytes);
  Check(cut.empty() || format != eng::PictureFormat::Unknown);
  return 0;
}
