// The gallery index files and picture names: a wallpaper collection's
// WALL{n}.ini and the photo sets' IDOL.INI. The parsers are pure functions
// over the file's text; the Load functions add the file probe, the read and
// the message boxes.
#pragma once

#include "platform/Host.h"
#include "services/ReadDefect.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korimax {

struct WallpaperEntry {
  QString FileName;     // relative to WALL\WALL{n}
  QString Description;  // may be empty
};

// One wallpaper collection. Entries 1 to PictureCount; only the entries the
// file filled are stored, so a large announced count costs nothing.
struct WallpaperList {
  std::int32_t PictureCount = 0;
  std::vector<WallpaperEntry> Entries;  // Entries[0] is entry 1

  // Entry k (1 to PictureCount); an entry the file did not fill is empty.
  const WallpaperEntry& Entry(std::int64_t k) const;
};

struct PhotoSet {
  QString Prefix;
  std::int32_t PictureCount = 0;
  QString Extra;
};

// What a parse gives: 1 or -1, and for -1 the message the reader shows
// (none when empty).
template <typename Record>
struct IndexResult {
  int result = -1;
  QString message;
  int line = 0;  // for -1: the line at fault, from 1 (0: none)
  Record record;
};

// A decimal whole number with blanks around it and an optional sign. Sets
// *error to the type-mismatch or overflow description when it is not one.
std::int32_t ParseWholeNumber(const QString& text, QString* error);

// The text of a wallpaper index.
IndexResult<WallpaperList> ParseWallpaperList(const QString& text);
// The record of set k from the text of IDOL.INI.
IndexResult<PhotoSet> ParsePhotoSet(const QString& text, int k);

// The readers: probe, read (code page 932), parse, and show the messages
// (OK only, default title). Give 1 and fill the record, or -1 and describe
// the failure in *defect when one is given.
int LoadWallpaperList(Host& host, int n, WallpaperList& list, ReadDefect* defect = nullptr);
int LoadPhotoSet(Host& host, int k, PhotoSet& set, ReadDefect* defect = nullptr);

// Disc-relative names.
// The "00" pattern: at least two digits.
QString PictureNumber(std::int64_t number);
QString WallpaperIndexPath(int n);                      // WALL\WALL{n}\WALL{n}.ini
QString WallpaperPath(int n, const QString& fileName);  // WALL\WALL{n}\{FileName}
QString PhotoPath(const QString& prefix, std::int64_t i);      // IDOL\{p}{nn}.JPG
QString ThumbnailPath(const QString& prefix, std::int64_t i);  // IDOL\INDEX\{p}{nn}.JPG
QString ProfilePath(const QString& prefix);                    // IDOL\{p}.TXT
inline const QString kPhotoIndexPath = QStringLiteral("IDOL\\IDOL.INI");

}  // namespace korimax
