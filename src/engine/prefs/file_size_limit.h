// Lets writes past the process's file-size limit fail like a full disk instead of killing the game.
#pragma once

namespace eng {

// Ignores SIGXFSZ for the whole process, so a write over RLIMIT_FSIZE returns EFBIG to its caller (the
// store keeps its changes pending and says so once) rather than ending the game with no word.
void IgnoreFileSizeLimitSignal();

}  // namespace eng
