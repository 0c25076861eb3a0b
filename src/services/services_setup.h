// Installs the desktop services at start-up: the analytics file (and collector), the remote
// configuration source, the ad network, the reminder service, and the boot's way to them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class AdSdk;
struct HouseCreative;

struct ServicesSetup {
  std::filesystem::path dataFolder;  // empty: the game's data folder
  // The ad network (the house network by default).
  std::function<std::unique_ptr<AdSdk>()> adSdk;
  // What a tap on a house ad opens (the promoted mode or theme); null: the tap only reports.
  std::function<void(const HouseCreative&)> openPromo;
};

void InstallServices(const ServicesSetup& setup = {});
// Drops the sinks and factories (tests, quit).
void UninstallServices();
