// The catalog file of a software collection (F\F.INI): a header "count,capacity",
// section lines "[n:name]count" and the entry lines "file~title~note~kind".
#pragma once

#include "platform/Host.h"
#include "platform/Result.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korimax {

// The tables of one catalog. Rows are category numbers, columns entry
// numbers, both from 0. Storage grows with the lines the file holds, never
// with the counts its header announces; a cell that no line filled reads as
// the empty text or 0.
class Catalog {
 public:
  int CategoryCount = 0;
  int ItemCapacity = 0;
  std::int16_t CurrentCategory = 0;

  QString ItemFiles(int category, int item) const;
  QString ItemKinds(int category, int item) const;
  QString ItemTitles(int category, int item) const;
  QString ItemNotes(int category, int item) const;
  std::int16_t CategoryItemCounts(int category) const;
  QString CategoryNames(int category) const;

 private:
  friend Result<Catalog> ParseCatalog(const QString& text);

  struct Entry {
    QString file, kind, title, note;
  };
  struct Category {
    QString name;
    std::int16_t count = 0;
    std::vector<Entry> entries;
  };
  const Entry* EntryAt(int category, int item) const;

  std::vector<Category> categories_;
};

// The number at the start of a text as the catalog reads it: optional sign,
// digits and one decimal point; blanks, tabs and line feeds are skipped
// wherever they stand; no number gives 0.
double ReadNumber(const QString& text);
// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value);

// Reads a catalog from the whole text of its file; any defect fails the read,
// describing it and naming its line. CurrentCategory is the last section's
// number (0 without sections).
Result<Catalog> ParseCatalog(const QString& text);

// Reads F\F.INI of the disc. A missing file shows "設定ファイルが見つかりません";
// a file that cannot be read or parsed shows nothing. The window takes the
// tables with Into(), whose 1 / -1 is the reader's result.
Result<Catalog> LoadCatalog(Host& host, const QString& catalogFolder);

}  // namespace korimax
