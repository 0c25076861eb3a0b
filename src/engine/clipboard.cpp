// The clipboard through the device port.
#include "engine/clipboard.h"

#include "engine/ports/device.h"

namespace eng {

bool Clipboard::SetText(const std::string& text) { return Device::Get().SetClipboardText(text); }

std::string Clipboard::GetText() { return Device::Get().ClipboardText(); }

}  // namespace eng
