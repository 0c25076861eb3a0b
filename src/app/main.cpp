// tether: the game on the desktop, in a window or headless with a script.
#include <iostream>
#include <string>
#include <vector>

#include "app_options.h"
#include "app_run.h"
#include "code_commands.h"
#include "resource_roots.h"
#include "engine/platform/desktop/curl_network.h"
#include "engine/platform/desktop/desktop_device.h"
#include "engine/platform/desktop/desktop_memory.h"
#include "engine/platform/desktop/file_storage.h"
#include "engine/platform/desktop/thread_background_work.h"
#if TETHER_HAVE_SDL
#include "engine/platform/sdl/sdl_device.h"
#endif
#include "engine/prefs/file_size_limit.h"
#include "startup_clock.h"

int main(int argc, char** argv) {
  app::MarkMainStart();
  eng::desktop::MapLargeBlocksApart();
  eng::IgnoreFileSizeLimitSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParsedOptions parsed = app::ParseAppOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "tether: " << parsed.error << "\nTry 'tether --help'.\n";
    return 2;
  }
  if (parsed.help) {
    std::cout << app::UsageText();
    return 0;
  }
  app::AddResourceRoots(app::ExecutablePath(argc > 0 ? argv[0] : nullptr));
  const app::AppOptions& o = parsed.options;
  if (o.codeOf) return app::PrintStageCode(*o.codeOf);
  if (o.dailyCodeDate) return app::PrintDailyCode(*o.dailyCodeDate);
  if (o.playCode)
    if (std::string fault = app::CodeFault(*o.playCode); !fault.empty()) {
      std::cerr << "tether: bad board code: " << fault << "\n";
      return 2;
    }
  eng::BackgroundWork::Install(std::make_shared<eng::desktop::ThreadBackgroundWork>());
  eng::Network::Install(std::make_shared<eng::desktop::CurlNetwork>());
#if TETHER_HAVE_SDL
  eng::Device::Install(std::make_shared<eng::sdl::SdlDevice>());
#else
  eng::Device::Install(std::make_shared<eng::desktop::DesktopDevice>());
#endif
  eng::Storage::Install(std::make_shared<eng::desktop::FileStorage>());
  eng::Memory::Install(std::make_shared<eng::desktop::DesktopMemory>());
  const int rc = parsed.options.headless ? app::RunHeadless(parsed.options) : app::RunWindowed(parsed.options);
  // Transfers end at once (whatever a server does); what still runs in the background is asked
  // to stop, and the exit waits for it only briefly.
  eng::Network::Get().Stop();
  eng::BackgroundWork::Get().Stop(0.5);
  // The device goes while the process is whole (libnotify lets go of D-Bus).
  eng::Device::Install(nullptr);
  return rc;
}
