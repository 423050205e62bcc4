// Pieces the gallery windows share.
#pragma once

#include "platform/Host.h"

#include <QString>

namespace korimax {

// A document button: opens a disc-relative file or folder through the shell
// unless the window is opening one already.
void OpenGuarded(Host& host, bool& isBusy, const QString& relative);

// A reader failed: the general message, then the program ends.
[[noreturn]] void EndAfterReaderFailure(Host& host);

}  // namespace korimax
