// The gallery index files and picture names: a wallpaper collection's
// WALL{n}.ini and the photo sets' IDOL.INI. The parsers are pure functions
// over the file's text; the Load functions add the file probe, the read and
// the message boxes.
#pragma once

#include "platform/Host.h"
#include "platform/Result.h"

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

// A decimal whole number with blanks around it and an optional sign; fails
// with the run-time's type mismatch or overflow when it is not one.
Result<std::int32_t> ParseWholeNumber(const QString& text);

// The text of a wallpaper index. A failure's text is the run-time's.
Result<WallpaperList> ParseWallpaperList(const QString& text);
// The record of set k from the text of IDOL.INI. A set that does not exist
// fails with an empty text: the reader shows nothing for it.
Result<PhotoSet> ParsePhotoSet(const QString& text, int k);

// The readers: probe, read (code page 932), parse, and show the failure's
// text (OK only, default title); a file that cannot be read is the
// run-time's file access error. The viewer takes the record with Into(),
// whose 1 / -1 is the reader's result.
Result<WallpaperList> LoadWallpaperList(Host& host, int n);
Result<PhotoSet> LoadPhotoSet(Host& host, int k);

// Disc-relative names.
// The "00" pattern: at least two digits.
QString PictureNumber(std::int64_t number);
QString WallpaperIndexPath(int n);                             // WALL\WALL{n}\WALL{n}.ini
QString WallpaperPath(int n, const QString& fileName);         // WALL\WALL{n}\{FileName}
QString PhotoPath(const QString& prefix, std::int64_t i);      // IDOL\{p}{nn}.JPG
QString ThumbnailPath(const QString& prefix, std::int64_t i);  // IDOL\INDEX\{p}{nn}.JPG
QString ProfilePath(const QString& prefix);                    // IDOL\{p}.TXT
inline const QString kPhotoIndexPath = QStringLiteral("IDOL\\IDOL.INI");

}  // namespace korimax
