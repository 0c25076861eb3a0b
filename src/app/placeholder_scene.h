// A stand-in first scene: a canvas with the generated sprites, texts in several scripts,
// and a dot following the pointer.
#pragma once

namespace app {

inline constexpr const char* kPlaceholderScene = "FrontEndPlaceholder";
void RegisterPlaceholderScene();

}  // namespace app
