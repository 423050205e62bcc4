// Feeds arbitrary bytes, decoded as the disc's text, to the writer index
// reader and checks what a read index promises.
#include "platform/Text.h"
#include "reading/BookIndex.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const korimax::BookIndexResult result = korimax::ParseBookIndex(korimax::DecodeCp932(bytes));
  const korimax::BookIndex& index = result.index;
  if (index.BookTitles.size() != index.BookFiles.size()) std::abort();
  if (result.ok()) {
    if (index.TitleCount < 1 || index.BookTitles.size() != index.TitleCount) std::abort();
    for (const QString& file : index.BookFiles) {
      if (file.isEmpty() || file.startsWith(QLatin1Char(' ')) || file.endsWith(QLatin1Char(' ')))
        std::abort();
    }
  } else if (result.failure.isEmpty() || index.BookTitles.size() >= qMax(index.TitleCount, 1)) {
    std::abort();
  }
  return 0;
}
