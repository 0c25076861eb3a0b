// The clipboard seam: the installed backend, or text kept in memory.
#include "engine/clipboard.h"

namespace eng {

namespace {
Clipboard::Backend& Installed() {
  static Clipboard::Backend backend;
  return backend;
}
std::string& Memory() {
  static std::string text;
  return text;
}
}  // namespace

void Clipboard::Install(Backend backend) { Installed() = std::move(backend); }

bool Clipboard::SetText(const std::string& text) {
  if (Installed().set) return Installed().set(text);
  Memory() = text;
  return true;
}

std::string Clipboard::GetText() { return Installed().get ? Installed().get() : Memory(); }

}  // namespace eng
