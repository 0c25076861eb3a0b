// Outside text in messages: see the header.
#include "model/message_text.h"

// Copies at most max_chars input bytes, writing control bytes as hex escapes (a newline becomes
// \x0a), so the result can be longer than max_chars; dots mark a cut.
std::string ShownInMessage(std::string_view piece, size_t max_chars) {
  std::string out;
  for (size_t i = 0; i < piece.size() && i < max_chars; ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (piece.size() > max_chars) out += "...";
  return out;
}
