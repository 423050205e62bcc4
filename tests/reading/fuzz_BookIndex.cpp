// Feeds arbitrary bytes, decoded as the disc's text, to the writer index
// reader and checks what a read index promises.
#include "platform/text/Text.h"
#include "reading/BookIndex.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto result = korimax::ParseBookIndex(korimax::DecodeCp932(bytes));
  if (result.ok()) {
    const korimax::BookIndex& index = *result;
    if (index.BookTitles.size() != index.BookFiles.size()) std::abort();
    if (index.TitleCount < 1 || index.BookTitles.size() != index.TitleCount) std::abort();
    for (const QString& file : index.BookFiles) {
      if (file.isEmpty() || file.startsWith(QLatin1Char(' ')) || file.endsWith(QLatin1Char(' ')))
        std::abort();
    }
  } else if (result.error().text.isEmpty()) {
    std::abort();
  }
  return 0;
}
