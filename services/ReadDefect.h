// Where and why an index file of the disc could not be read, for callers
// that report more than the window shows (the disc checker).
#pragma once

#include <QString>

namespace korimax {

struct ReadDefect {
  int line = 0;    // from 1; 0 when the file as a whole is at fault
  QString reason;  // the reader's message; empty when it shows none
};

}  // namespace korimax
