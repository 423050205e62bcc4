// Feeds arbitrary bytes, decoded as the disc's code page, to the catalog
// reader and checks that every lookup of the result stays in bounds.
#include "catalog/Catalog.h"
#include "platform/text/Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto result = korimax::ParseCatalog(korimax::DecodeCp932(bytes));
  if (result) {
    const korimax::Catalog& catalog = *result;
    if (catalog.CategoryCount < 1 || catalog.ItemCapacity < 1) __builtin_trap();
    const int rows = catalog.CategoryCount < 64 ? catalog.CategoryCount : 64;
    for (int c = -1; c <= rows; ++c) {
      const int count = catalog.CategoryItemCounts(c);
      if (count > catalog.ItemCapacity) __builtin_trap();
      for (int j = -1; j <= (count < 64 ? count : 64); ++j) {
        (void)catalog.ItemFiles(c, j).size();
        (void)catalog.ItemKinds(c, j).size();
        (void)catalog.ItemTitles(c, j).size();
        (void)catalog.ItemNotes(c, j).size();
      }
      (void)catalog.CategoryNames(c).size();
    }
    if (catalog.CurrentCategory < 0 || catalog.CurrentCategory >= catalog.CategoryCount)
      if (catalog.CurrentCategory != 0) __builtin_trap();
  }
  return 0;
}
