// Pieces of outside text made fit for a one-line message.
#pragma once

#include <string>
#include <string_view>

// Control characters escaped as \xNN and long pieces cut, so a broken file can't put line breaks or
// terminal codes into the log or onto the screen.
std::string ShownInMessage(std::string_view piece, size_t max_chars = 24);
