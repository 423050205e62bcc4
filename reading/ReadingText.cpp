#include "reading/ReadingText.h"

#include "platform/Errors.h"
#include "services/DiscServices.h"

#include <cstdio>

namespace korimax {

QString ReadWholeText(const Host& host, const QString& path) {
  // No read-me of a CD is that long: the box stays empty, as for a missing
  // file, instead of the program ending over a text nobody would read.
  if (host.files.FileLength(path) > kMaxTextFileBytes) {
    std::fprintf(stderr, "korimax-menu: not shown, longer than %lld bytes: %s\n",
                 static_cast<long long>(kMaxTextFileBytes),
                 host.files.ShownPath(path).toLocal8Bit().constData());
    return {};
  }
  const std::optional<QString> text = ReadTextFile(host, path);
  if (!text) throw RuntimeError(RunError::InvalidPathName);
  return *text;
}

}  // namespace korimax
