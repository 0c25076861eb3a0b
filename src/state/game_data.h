// Counters of the board on screen and the stored settings.
#pragma once

#include <cstdint>

#include "registry/vx_singleton.h"

class GameData : public VxSingleton<GameData> {
 public:
  bool isGameFinish = false;
  int32_t flowCount = 0;
  int32_t moveCount = 0;
  float playtime = 0.f;
  bool isRecordingTime = false;

  // "is_music_on": on only when the stored integer is exactly 1 (default 1). No flush.
  bool IsBgmOn() const;
  void SetIsBgmOn(bool on);
  // "is_sound_on": same rule. No flush.
  bool IsSoundFxOn() const;
  void SetIsSoundFxOn(bool on);
  // "is_symbols_on": pair symbols on the end points; off unless the stored integer is exactly 1. No flush.
  bool IsSymbolsOn() const;
  void SetIsSymbolsOn(bool on);
  // "hint": default 10; every write flushes the store at once.
  int32_t HintCount() const;
  void SetHintCount(int32_t count);
};
