// Names of disc entries as both disc backends (a host folder, an image) see
// them: the stored bytes beside their decoded text, in one listing order.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace korimax {

// A host or image name is UTF-8 when it decodes as such; any other name is
// taken as code page 932, as the disc's own names were written.
QString DecodeDiscName(const std::string& raw);
// A path of stored names ("A/B") as the user reads it: each name decoded,
// joined with backslashes ("A\B").
QString DecodeDiscPath(const std::string& path);

struct NamedEntry {
  std::string raw;  // the name as stored
  QString name;     // decoded
};

// Case-insensitive name order (as Windows lists), stored bytes breaking ties,
// so that "the first match" does not depend on the host or the image.
bool ListsBefore(const NamedEntry& a, const NamedEntry& b);

}  // namespace korimax
