// The player's chosen language, kept under "language": applied from the boot on, so the title and a
// stage started from the command line speak it as the map does.
#pragma once

// Sets the stored language when the store has one the table knows; true when it did.
bool ApplyStoredLanguage();
