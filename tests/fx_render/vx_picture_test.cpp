// VxPicture against a loopback HTTP server, decoding through SDL_image: a good picture
// cached and read back, error statuses and HTML never cached, names that try to leave the
// cache folder, a slow server, deferred and cancelled loads, the shared counter.
#include "fx/vx_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "common/damaged_file.h"
#include "common/image_compare.h"
#include "engine/engine.h"
#include "engine/images.h"
#include "engine/log.h"
#include "engine/platform/desktop/curl_network.h"
#include "engine/platform/desktop/thread_background_work.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/tween/tw.h"
#include "engine/ui/ui_all.h"
#include "services/loopback_server.h"

namespace {

namespace fs = std::filesystem;

// Reads raw bytes, with no newline translation or skipped blanks. A file that can't be opened
// gives an empty string, so a missing cached copy shows up as a failed comparison, not as an
// exception.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under `dir`, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  // With the error code, a folder that does not exist yields the end iterator at once, so the
  // result is an empty set. Tests rely on this to check that nothing was cached before the cache
  // folder exists.
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) out.insert(fs::relative(it->path(), dir).string());
  return out;
}

// Fixture for real loads: worker threads, an HTTP client and a local server all run beside the
// test. SetPicture therefore finishes some frames later, and tests wait for its callback through
// RunUntil before they look at the image, the cache folder or the request count. The loader's
// settings and counter are static, so SetUp sets them and TearDown puts values back for the next
// test.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(eng::sdl::StartCore(&error)) << error;
    eng::World::Reset();
    eng::Tweens::Install();
    eng::BackgroundWork::Install(std::make_shared<eng::desktop::ThreadBackgroundWork>());
    eng::Network::Install(std::make_shared<eng::desktop::CurlNetwork>());
    // The process id and test name keep runs that happen side by side out of each other's folders.
    base = fs::temp_directory_path() / ("vxpicture-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base / "data");
    // The cache folder is named here but not created; its parent is. It sits two levels below
    // base, so a name that climbed two folders up would land in base, where the tests can see it.
    VxPicture::SetCacheFolder(base / "data" / "PictureCache");
    VxPicture::loadingCount = 0;
    VxPicture::timeoutSeconds = 5;
    VxPicture::maxBytes = 1 << 20;
    // A 3 x 2 picture.
    test_images::Image img;
    img.width = 3;
    img.height = 2;
    img.rgba.assign(3 * 2 * 4, 255);
    // Every byte starts at 255 and only green and blue drop to 40, so each pixel is opaque (255,
    // 40, 40). ALoadedPictureIsDrawn looks for this colour on the screen.
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i + 1] = img.rgba[i + 2] = 40;  // red
    ASSERT_TRUE(test_images::WritePng(base / "fixture.png", img));
    png = ReadAll(base / "fixture.png");
    // The server takes the first pattern that matches, so the special folders must be registered
    // before the catch-all below. This handler holds its answer for up to 300 * 10 ms = 3 s, or
    // until a test sets releasing. That is within the usual 5 s timeout and well beyond the 0.5 s
    // one. It leaves hits alone.
    server.server.Get(R"(/slow/.*)", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !server.releasing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content(png, "image/png");
    });
    server.server.Get(R"(/missing/.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 404;
      res.set_content("<html>not here</html>", "text/html");
    });
    // The status is the default 200, so the content alone must give this answer away.
    server.server.Get(R"(/html/.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("<html><body>a login page</body></html>", "text/html");
    });
    // The catch-all answers any other path with the whole picture, which is why tests that need
    // different bytes start a server of their own.
    server.server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      lastPath = req.path;
      res.set_content(png, "image/png");
    });
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  // The network and the workers are uninstalled before the world is reset and the folders are
  // deleted. The server's handlers capture this, so it must stop while the fixture's members still
  // exist.
  void TearDown() override {
    eng::Network::Install(nullptr);
    eng::BackgroundWork::Install(nullptr);
    eng::Log::SetSink(nullptr);
    eng::World::Reset();
    server.Stop();
    VxPicture::SetCacheFolder({});
    VxPicture::timeoutSeconds = 20;
    VxPicture::maxBytes = 8u << 20;
    fs::remove_all(base);
  }

  // A UI image with a picture loader (and an indicator child when asked).
  VxPicture* Picture(bool withIndicator = false) {
    // Each call makes a canvas of its own, so several pictures can live in one test without
    // sharing objects.
    eng::Object* canvas = eng::CreateCanvas("canvas");
    eng::Object* o = eng::CreateUIObject("picture", canvas);
    o->AddComponent<eng::Image>();
    auto* p = o->AddComponent<VxPicture>();
    if (withIndicator) {
      eng::Object* spinner = eng::CreateUIObject("spinner", o);
      // The spinner starts inactive so that a test can see SetPicture switch it on.
      spinner->SetActive(false);
      p->indicator = spinner->ref();
    }
    return p;
  }
  // Steps frames until `done` or ten seconds of wall time.
  static bool RunUntil(const std::function<bool()>& done) {
    // The limit is wall time, not a frame count, because the load runs on real threads and
    // sockets. Ten seconds leaves room for the 5 s timeout and the 3 s slow answer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      // On a timeout the caller gets false and must check it; what it waited for has not happened.
      if (std::chrono::steady_clock::now() > end) return false;
      eng::World::Get().Step(1.0 / 60);
      // Gives the other threads time to work. A step advances the game by about 16.7 ms but may
      // take little more than 2 ms, so game time can run ahead of the clock.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  fs::path cache() const { return base / "data" / "PictureCache"; }

  fs::path base;
  std::string png;
  LoopbackServer server;
  // Atomic because the handlers raise it on server threads while the test reads it.
  std::atomic<int> hits{0};
  std::string lastPath;
  std::vector<std::string> errors;
};

TEST_F(PictureTest, AGoodPictureIsShownCachedAndThenReadLocally) {
  VxPicture* p = Picture(true);
  // Taken before the load, because the indicator reference reads empty afterwards.
  eng::Object* spinner = p->indicator.get();
  int calls = 0;
  p->SetPicture(ImageType::UIImage, server.Url("/a/photo.png?size=large"), [&] { ++calls; });
  // Checked before any frame is stepped: the indicator must be on and tweening by the time
  // SetPicture returns.
  EXPECT_TRUE(spinner->activeSelf());
  EXPECT_TRUE(eng::Tweens::IsTweening(spinner));
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  // The extra frames give a second, unwanted callback the chance to show itself.
  for (int i = 0; i < 5; ++i) eng::World::Get().Step(1.0 / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(VxPicture::loadingCount, 0);
  EXPECT_FALSE(p->isLoading);
  auto* image = p->object()->GetComponent<eng::Image>();
  EXPECT_EQ(image->texture, p->loadedTexture());
  EXPECT_EQ(image->TextureSize(), glm::vec2(3, 2));
  ASSERT_TRUE(eng::Images::Find(image->texture));
  EXPECT_FALSE(p->indicator);  // the indicator went with the first load
  // Cached under the digest of the whole address (the file name after it), byte for byte.
  const std::string name = VxPicture::CacheFileName(server.Url("/a/photo.png?size=large"));
  // The query has no place in the readable part of the name, though it does count in the digest.
  EXPECT_TRUE(name.ends_with("-photo.png")) << name;
  EXPECT_EQ(FilesUnder(cache()), std::set<std::string>{name});
  EXPECT_EQ(ReadAll(cache() / name), png);
  EXPECT_EQ(hits, 1);

  // The same address again: the cached copy, no request.
  VxPicture* again = Picture();
  bool done = false;
  again->SetPicture(ImageType::UIImage, server.Url("/a/photo.png?size=large"), [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // The count staying at 1 shows that the second picture came from the disk.
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(again->object()->GetComponent<eng::Image>()->TextureSize(), glm::vec2(3, 2));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Another host, folder or query with the same file name is another picture: asked for, not taken from
// the first one's cached copy.
TEST_F(PictureTest, TheSameFileNameElsewhereIsAnotherPicture) {
  // A different size, 5 x 4 against the fixture's 3 x 2, lets TextureSize tell which server a
  // picture came from.
  test_images::Image wide;
  wide.width = 5;
  wide.height = 4;
  wide.rgba.assign(5 * 4 * 4, 200);
  ASSERT_TRUE(test_images::WritePng(base / "wide.png", wide));
  LoopbackServer other;
  std::atomic<int> otherHits{0};
  const std::string widePng = ReadAll(base / "wide.png");
  other.server.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
    ++otherHits;
    res.set_content(widePng, "image/png");
  });
  // EXPECT is used inside because a fatal ASSERT returns void, which a lambda that returns a size
  // can't do.
  auto load = [&](const std::string& url) {
    VxPicture* p = Picture();
    bool done = false;
    p->SetPicture(ImageType::UIImage, url, [&] { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return p->object()->GetComponent<eng::Image>()->TextureSize();
  };
  EXPECT_EQ(load(server.Url("/a/photo.png")), glm::vec2(3, 2));
  EXPECT_EQ(load(other.Url("/a/photo.png")), glm::vec2(5, 4));
  EXPECT_EQ(load(server.Url("/elsewhere/photo.png")), glm::vec2(3, 2));
  EXPECT_EQ(load(server.Url("/a/photo.png?v=2")), glm::vec2(3, 2));
  // Four addresses were asked for, three here and one on the other server, so the cache must hold
  // four separate files.
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(otherHits, 1);
  EXPECT_EQ(FilesUnder(cache()).size(), 4u);
  // Each again: all from the cache.
  EXPECT_EQ(load(other.Url("/a/photo.png")), glm::vec2(5, 4));
  EXPECT_EQ(load(server.Url("/a/photo.png")), glm::vec2(3, 2));
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(otherHits, 1);
  // The handler refers to otherHits and widePng, which are destroyed before the server declared
  // above them, so it is stopped by hand first.
  other.Stop();
}

// A body cut short is never shown or cached: by its length when the server announced one, by the
// picture's own end (PNG's IEND, JPEG's end-of-image marker) when it just closed.
TEST_F(PictureTest, APictureCutShortIsNeitherShownNorCached) {
  std::string error;
  // Wanted only for its JPEG writer; it is not handed to the engine.
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(64, 64, &error);
  ASSERT_TRUE(renderer) << error;
  eng::PixelImage pixels;
  pixels.width = 48;
  pixels.height = 48;
  // The multipliers make neighbouring pixels differ, so the JPEG stays large enough for a cut to
  // fall well inside it; the size check below guards that.
  for (int i = 0; i < 48 * 48; ++i) {
    pixels.rgb.push_back(static_cast<uint8_t>(i * 7));
    pixels.rgb.push_back(static_cast<uint8_t>(i * 13));
    pixels.rgb.push_back(static_cast<uint8_t>(i));
  }
  ASSERT_TRUE(renderer->SaveJpeg(pixels, base / "photo.jpg"));
  const std::string jpeg = ReadAll(base / "photo.jpg");
  ASSERT_GT(jpeg.size(), 200u);
  LoopbackServer cutter;  // the fixture's server answers every path with the whole picture
  // No length announced (chunked), the body two thirds of the file.
  auto cutAndClose = [](std::string body) {
    // The body is captured by value at both levels, since the handler and the content provider run
    // long after this lambda has returned.
    return [body](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("image/jpeg", [body](size_t, httplib::DataSink& sink) {
        sink.write(body.data(), body.size());
        // done() ends the stream in good order, so for the transport the answer is complete. Only
        // the picture's bytes can show that something is missing.
        sink.done();
        return true;
      });
    };
  };
  cutter.server.Get("/cut/photo.jpg", cutAndClose(jpeg.substr(0, jpeg.size() * 2 / 3)));
  // A PNG's closing IEND chunk is 12 bytes: length, type and checksum, with no data. The pixels
  // are all there and only the end is gone, the hardest cut to notice.
  cutter.server.Get("/cut/photo.png", cutAndClose(png.substr(0, png.size() - 12)));
  // The control case: sent the same way but whole, it must load, so a missing length alone is no
  // ground for refusal.
  cutter.server.Get("/whole/photo.jpg", cutAndClose(jpeg));
  // A length announced, fewer bytes sent before the connection closes.
  cutter.server.Get("/short/photo.jpg", [&](const httplib::Request&, httplib::Response& res) {
    // The full length is promised, half is sent, and the second call (offset above 0) returns
    // false, which drops the connection.
    res.set_content_provider(jpeg.size(), "image/jpeg", [&](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      sink.write(jpeg.data(), jpeg.size() / 2);
      return true;
    });
  });
  for (const char* path : {"/cut/photo.jpg", "/cut/photo.png", "/short/photo.jpg"}) {
    SCOPED_TRACE(path);
    VxPicture* p = Picture();
    bool done = false;
    p->SetPicture(ImageType::UIImage, cutter.Url(path), [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(p->object()->GetComponent<eng::Image>()->texture.empty());
    // The callback comes after a failure as well, so done alone doesn't mean success; lastError
    // and the empty texture tell the two apart.
    EXPECT_FALSE(p->lastError().empty());
    EXPECT_TRUE(FilesUnder(cache()).empty());
  }
  VxPicture* p = Picture();
  bool done = false;
  p->SetPicture(ImageType::UIImage, cutter.Url("/whole/photo.jpg"), [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(p->object()->GetComponent<eng::Image>()->TextureSize(), glm::vec2(48, 48));
  EXPECT_EQ(FilesUnder(cache()).size(), 1u);
  cutter.Stop();
}

// Whatever stands where a cached picture or the cache folder should be, the picture loads: a folder or a
// file in the way is set aside with a line in the log, garbage is fetched again.
TEST_F(PictureTest, ADamagedCacheIsSetAsideAndThePictureFetchedAgain) {
  const std::string url = server.Url("/a/photo.png");
  // The exact place where the loader looks for its copy, so the damage is met on the next load.
  const fs::path file = cache() / VxPicture::CacheFileName(url);
  auto load = [&] {
    VxPicture* p = Picture();
    bool done = false;
    p->SetPicture(ImageType::UIImage, url, [&] { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return p->object()->GetComponent<eng::Image>()->TextureSize();
  };
  for (const auto& damage : damaged_file::Kinds(png, {})) {
    SCOPED_TRACE(damage.name);
    // Damage needs the folder to stand already, and on the first round no load has made it yet.
    fs::create_directories(cache());
    damaged_file::Apply(damage, file);
    errors.clear();
    const int before = hits;
    EXPECT_EQ(load(), glm::vec2(3, 2));
    // Exactly one more request: the damaged copy was not used, and the fetch was not repeated.
    EXPECT_EQ(hits, before + 1);
    EXPECT_EQ(ReadAll(file), png);
    // A folder can't simply be overwritten, so it has to be moved away, with one error line to say
    // so.
    if (damage.folder) {
      EXPECT_EQ(damaged_file::AsideCopies(file), 1);
      EXPECT_EQ(errors.size(), 1u);
    }
    // Cleared so that a later round counts its own aside copy and not an earlier one.
    damaged_file::RemoveAsideCopies(file);
  }
  // The cache folder itself a file.
  fs::remove_all(cache());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // load starts.
  std::ofstream(cache()) << "not a folder";
  EXPECT_EQ(load(), glm::vec2(3, 2));
  EXPECT_EQ(damaged_file::AsideCopies(cache()), 1);
  // The file in the way was moved, a real folder made in its place, and the picture stored there.
  EXPECT_EQ(ReadAll(file), png);
}

// The downloaded picture reaches the screen through the renderer's texture cache.
TEST_F(PictureTest, ALoadedPictureIsDrawn) {
  std::string error;
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(270, 480, &error);
  ASSERT_TRUE(renderer) << error;
  eng::UI::Install();
  eng::SetRenderer(renderer.get());
  VxPicture* p = Picture();
  p->object()->transform().sizeDelta = {600.f, 400.f};
  p->object()->GetComponent<eng::Image>()->color = eng::Color::White();
  bool done = false;
  p->SetPicture(ImageType::UIImage, server.Url("/shown/red.png"), [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // One more frame, so the new texture is surely part of what gets captured.
  eng::World::Get().Step(1.0 / 60);
  auto shot = renderer->CaptureImage(270, 480);
  // Cleared before the next ASSERT, whose early return would destroy the local renderer while the
  // engine still pointed at it.
  eng::SetRenderer(nullptr);
  ASSERT_TRUE(shot);
  // The pixel at (135, 240), the middle of the 270 x 480 shot: (240 * 270 + 135) * 3 = 194805
  // bytes in. The limits below leave room for filtering around (255, 40, 40).
  const uint8_t* centre = &shot->rgb[(static_cast<size_t>(240) * 270 + 135) * 3];
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 80);
  EXPECT_LT(centre[2], 80);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PictureTest, AnswersThatAreNotPicturesAreNeverCached) {
  struct Case {
    const char* path;
    const char* why;  // in the error
  };
  // One answer fails by its status, the other by its content, and each must leave its own reason
  // in lastError.
  const Case cases[] = {{"/missing/gone.png", "404"}, {"/html/login.png", "not a picture"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VxPicture* p = Picture();
    int calls = 0;
    p->SetPicture(ImageType::UIImage, server.Url(c.path), [&] { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    for (int i = 0; i < 3; ++i) eng::World::Get().Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VxPicture::loadingCount, 0);
    EXPECT_TRUE(p->object()->GetComponent<eng::Image>()->texture.empty());
    EXPECT_NE(p->lastError().find(c.why), std::string::npos) << p->lastError();
    EXPECT_TRUE(FilesUnder(cache()).empty());
  }
  // A later load of the same name asks the server again (nothing bad was kept).
  const int before = hits;
  VxPicture* p = Picture();
  bool done = false;
  p->SetPicture(ImageType::UIImage, server.Url("/html/login.png"), [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // One more request means the failure itself was not remembered either.
  EXPECT_EQ(hits, before + 1);
}

TEST_F(PictureTest, NamesThatTryToLeaveTheCacheFolderStayInside) {
  // Each address ends in something awkward as a file name: encoded slashes, backslashes, a parent
  // folder, nothing at all, and a leading dot.
  const std::string urls[] = {
      server.Url("/a/..%2F..%2Fescape.png"),
      server.Url("/a\\..\\..\\escape.png"),
      server.Url("/a/b/.."),
      server.Url("/"),
      server.Url("/a/.hidden"),
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const std::string name = VxPicture::CacheFileName(url);
    // No separator of either kind and no leading dot leaves a plain name that can't step out of
    // its folder.
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos);
    EXPECT_NE(name, "..");
    EXPECT_NE(name.front(), '.');
    VxPicture* p = Picture();
    bool done = false;
    p->SetPicture(ImageType::UIImage, url, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  // Everything written is directly inside the cache folder; nothing beside or above it.
  for (const std::string& f : FilesUnder(cache())) EXPECT_EQ(f.find('/'), std::string::npos) << f;
  // Outside the cache only the fixture may exist under base. Two steps up from the cache folder
  // lead to base, so an escaped file would be an extra entry in this comparison.
  std::set<std::string> expected{"fixture.png"};
  for (const std::string& f : FilesUnder(cache())) expected.insert((fs::path("data/PictureCache") / f).string());
  EXPECT_EQ(FilesUnder(base), expected);
  EXPECT_FALSE(FilesUnder(cache()).empty());
  // The slashes in the query must not be taken for the path, or the name would end in c.
  EXPECT_TRUE(VxPicture::CacheFileName("http://h/x/pic.png?a=/b/c").ends_with("-pic.png"));
}

TEST_F(PictureTest, ASlowServerTimesOutAndTheCallbackComesOnce) {
  // The handler holds its answer for up to 3 s, so the client is the one to give up.
  VxPicture::timeoutSeconds = 0.5;
  VxPicture* p = Picture(true);
  int calls = 0;
  p->SetPicture(ImageType::UIImage, server.Url("/slow/pic.png"), [&] { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  for (int i = 0; i < 10; ++i) eng::World::Get().Step(1.0 / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(VxPicture::loadingCount, 0);
  EXPECT_FALSE(p->indicator);
  EXPECT_FALSE(p->lastError().empty());
  EXPECT_TRUE(FilesUnder(cache()).empty());
}

TEST_F(PictureTest, EmptyDeferredAndCancelledLoads) {
  VxPicture* p = Picture();
  bool called = false;
  p->SetPicture(ImageType::UIImage, "", [&] { called = true; });
  for (int i = 0; i < 5; ++i) eng::World::Get().Step(1.0 / 60);
  // An empty address starts no load, so there is no callback to wait for; the test steps a fixed
  // number of frames instead.
  EXPECT_FALSE(called);
  EXPECT_EQ(VxPicture::loadingCount, 0);

  // Inactive: nothing starts until the object is active again.
  p->object()->SetActive(false);
  int calls = 0;
  p->SetPicture(ImageType::UIImage, server.Url("/d/deferred.png"), [&] { ++calls; });
  for (int i = 0; i < 20; ++i) eng::World::Get().Step(1.0 / 60);
  // The catch-all counts requests, so 0 shows that the inactive object had not asked for anything.
  EXPECT_EQ(hits, 0);
  p->object()->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(hits, 1);

  // Deactivated mid-load: the counter goes back to 0 and the callback never comes.
  VxPicture* q = Picture();
  bool cancelledCalled = false;
  q->SetPicture(ImageType::UIImage, server.Url("/slow/late.png"), [&] { cancelledCalled = true; });
  // Waits until the load is counted, so that the deactivation below interrupts a running load and
  // not one still to start.
  ASSERT_TRUE(RunUntil([&] { return VxPicture::loadingCount == 1; }));
  q->object()->SetActive(false);
  // Checked without a step in between: deactivating must lower the counter at once.
  EXPECT_EQ(VxPicture::loadingCount, 0);
  for (int i = 0; i < 30; ++i) eng::World::Get().Step(1.0 / 60);
  EXPECT_FALSE(cancelledCalled);
  EXPECT_EQ(VxPicture::loadingCount, 0);
}

TEST_F(PictureTest, ANewerPictureIsNeverCoveredByAnOlderLoad) {
  VxPicture* p = Picture();
  int calls = 0;
  // Both loads raise the same counter, so the final value of 1 shows that the replaced load's
  // callback stayed silent.
  p->SetPicture(ImageType::UIImage, server.Url("/slow/old.png"), [&] { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return VxPicture::loadingCount == 1; }));
  p->SetPicture(ImageType::UIImage, server.Url("/new/new.png"), [&] { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  // The texture name contains the picture's file name, which tells the new picture from the old
  // although their bytes are equal.
  const std::string shown = p->object()->GetComponent<eng::Image>()->texture;
  EXPECT_NE(shown.find("new.png"), std::string::npos) << shown;
  server.releasing = true;  // the old answer arrives now
  ASSERT_TRUE(RunUntil([&] { return VxPicture::loadingCount == 0; }));
  for (int i = 0; i < 5; ++i) eng::World::Get().Step(1.0 / 60);
  EXPECT_EQ(p->object()->GetComponent<eng::Image>()->texture, shown);
  EXPECT_EQ(calls, 1);
}

TEST_F(PictureTest, PicturesBeyondTheLimitsAreRefused) {
  // A PNG's signature and header alone take more than 16 bytes, so the fixture is bound to exceed
  // this.
  VxPicture::maxBytes = 16;  // smaller than the fixture
  VxPicture* p = Picture();
  bool done = false;
  p->SetPicture(ImageType::UIImage, server.Url("/big/big.png"), [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_TRUE(p->object()->GetComponent<eng::Image>()->texture.empty());
  EXPECT_TRUE(FilesUnder(cache()).empty());
  // A PNG header that claims a picture too large to expand is refused before decoding.
  std::string huge = png;
  // Width is a big-endian number at bytes 16 to 19, so 00 00 00 03 becomes 7F 00 00 03. The
  // header's checksum no longer matches either, so the word pixels in the reason shows that the
  // size caused the refusal.
  huge[16] = 0x7F;  // width 0x7F000003
  std::string why;
  EXPECT_FALSE(eng::Images::Decode(std::span(reinterpret_cast<const uint8_t*>(huge.data()), huge.size()), why));
  EXPECT_NE(why.find("pixels"), std::string::npos) << why;
}

}  // namespace
