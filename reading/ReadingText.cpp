#include "reading/ReadingText.h"

#include "platform/Errors.h"
#include "services/DiscServices.h"

namespace korimax {

QString ReadWholeText(const Host& host, const QString& path) {
  const std::optional<QString> text = ReadTextFile(host, path);
  if (!text) throw RuntimeError(RunError::InvalidPathName);
  return *text;
}

}  // namespace korimax
