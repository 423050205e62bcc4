// An entry of a disc image as the image's reading, copying and checking see
// it: its names, kind, size, extents and whether it can be read here.
#pragma once

#include "platform/disc/DiscNames.h"
#include "platform/disc/Iso9660.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korimax {

struct ImageEntry : NamedEntry {
  bool folder = false;
  std::uint64_t size = 0;          // bytes (files)
  std::vector<IsoExtent> extents;  // where the file or the folder's directory is
  QString unreadable;              // why a file cannot be read here; empty when it can
};

}  // namespace korimax
