// Whole text files of the disc for the reading room's text boxes.
#pragma once

#include "platform/Host.h"

#include <QString>

namespace korimax {

// A whole text file of the disc that was found to exist; empty (with a line
// on stderr) when it is longer than kMaxTextFileBytes; throws RuntimeError
// (the run-time's file access error) when it cannot be read.
QString ReadWholeText(const Host& host, const QString& path);

}  // namespace korimax
