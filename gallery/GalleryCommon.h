// Pieces the gallery windows share.
#pragma once

#include "platform/Host.h"

namespace korimax {

// A reader failed: the general message, then the program ends.
[[noreturn]] void EndAfterReaderFailure(Host& host);

}  // namespace korimax
