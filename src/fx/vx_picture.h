// Shows a picture fetched by URL on its object's UI image or sprite renderer. The download
// goes through the network port, reading and decoding through background work; every good picture is kept in a cache folder
// in the data folder, and later loads of the same file name read that copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ports/background.h"
#include "engine/ports/network.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/sprite_renderer.h"

struct VxPictureFetched;

enum class ImageType : int32_t { UIImage = 0, Sprite2D = 1 };

class VxPicture : public eng::Component {
 public:
  enum class IndicatorType : int32_t { Rotate = 0 };

  // Busy indicator shown during a load; destroyed when the first load ends.
  eng::Ref<eng::Object> indicator;
  IndicatorType indicatorType = IndicatorType::Rotate;
  // Loads in progress over every picture.
  static inline int loadingCount = 0;
  bool isLoading = false;
  // 5 on a machine with less than 900 MB of memory, else 8; set when created.
  int maxLoading = 8;

  // Limits of one load, for every picture.
  static inline double timeoutSeconds = 20;
  static inline size_t maxBytes = 8u << 20;

  // Starts a load of `url` (now, or when the object next becomes active); `callback` runs
  // once when it ends, whether a picture came or not. An empty url does nothing.
  void SetPicture(ImageType type, const std::string& url, std::function<void()> callback = {});
  // Puts `sprite` on the object at once: no load, no indicator, no callback.
  void SetPictureWithSprite(ImageType type, const eng::Sprite& sprite);
  void CancelLoad();

  // Why the last load of this picture failed; empty after a success.
  const std::string& lastError() const { return lastError_; }
  // The texture name of the picture shown, if it came from a load.
  const std::string& loadedTexture() const { return texture_; }

  // The cache's file name for a URL: its last path segment without query or fragment when
  // that is a plain file name, else a digest of it. Never a path.
  static std::string CacheFileName(const std::string& url);
  // The folder of cached pictures (default "<data folder>/PictureCache"); empty restores it.
  static void SetCacheFolder(std::filesystem::path folder);
  static std::filesystem::path CacheFolder();
  // Off on builds without a file system: always fetch, never write.
  static inline bool useCache = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  eng::Routine Load(ImageType type, std::string url, uint64_t generation);
  static std::function<bool()> Arrived(const bool* arrived);
  eng::WorkId StartWork(std::function<void(const eng::CancelFlag&)> job, const std::shared_ptr<VxPictureFetched>& fetched);
  void StartIndicator();
  void EndIndicator();
  void Show(ImageType type, const std::string& texture, int width, int height);

  std::function<void()> _callback;
  std::function<void()> _loadFunction;
  uint64_t generation_ = 0;  // of the latest SetPicture: only its load shows its picture
  int activeLoads_ = 0;      // loads of this picture counted in loadingCount
  std::vector<eng::WorkId> jobs_;  // reads and decodes of this picture still out
  std::vector<eng::RequestId> requests_;  // its downloads in flight
  std::string texture_;
  std::string lastError_;
};
