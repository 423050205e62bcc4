// Pictures loaded from the files behind Windows paths.
#pragma once

#include "platform/Host.h"

namespace korimax {

// The most scans a progressive JPEG may have: a usual progression has about
// ten; each is a pass over the whole picture, so a file repeating them
// costs without bound. A file past the limit is no picture (Qt's reader is
// not asked either).
inline constexpr int kMaxJpegScans = 32;

// What libjpeg holds against a JPEG file's bytes, for the disc check: its
// first warning or error (a file cut short is "Premature end of JPEG file"),
// or the scan limit passed; empty when the file decodes cleanly, is no JPEG,
// or the library is missing. The windows show a picture with warnings as
// libjpeg decodes it.
QString JpegProblem(const QByteArray& bytes);

class FilePictures : public Pictures {
 public:
  explicit FilePictures(const FileSystem& files) : files_(files) {}
  std::optional<QImage> Load(const QString& path) const override;
  // The files are read here, one after another; their JPEG pictures are
  // decoded side by side on the program's thread pool.
  std::vector<std::optional<QImage>> LoadAll(const QStringList& paths) const override;
  // JpegProblem of the file behind path; empty for a file that is no JPEG
  // or cannot be read.
  QString JpegProblemOf(const QString& path) const;

 private:
  // The bytes of a JPEG file; nullopt for any other file or a failed read.
  std::optional<QByteArray> ReadJpeg(const QString& path) const;

  const FileSystem& files_;
};

}  // namespace korimax
