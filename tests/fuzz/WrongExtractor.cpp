// A stand-in for platform/Archive.cpp that makes one mistake, chosen by
// KORIMAX_WRONG: linked with the extraction fuzz target, it shows that the
// target's checks catch each mistake. Unpacks sub/file.txt otherwise.
#include "platform/archive/Archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace korimax {

namespace {
std::string Mistake() {
  const char* m = std::getenv("KORIMAX_WRONG");
  return m != nullptr ? m : "";
}
}  // namespace

ArchiveTestResult TestArchive(const std::filesystem::path&) {
  ArchiveTestResult r;
  r.opened = true;
  r.whole = Mistake() != "untested";
  r.entries = 1;
  if (!r.whole) r.message = QStringLiteral("broken");
  return r;
}

ExtractResult ExtractArchive(const std::filesystem::path&, const std::filesystem::path& d,
                             const ExtractOptions& options) {
  const std::string m = Mistake();
  ExtractResult r;
  r.ok = true;
  r.filesWritten = 1;
  std::filesystem::create_directories(d / "sub");
  std::ofstream(d / "sub" / "file.txt") << "x";
  if (m == "symlink") ::symlink("/etc/passwd", (d / "link").c_str());
  if (m == "folderlink") ::symlink("/etc", (d / "sub" / "etc").c_str());
  if (m == "fifo") ::mkfifo((d / "fifo").c_str(), 0600);
  if (m == "hardlink") {
    ::link((d / "sub" / "file.txt").c_str(), (d / "hard").c_str());
    r.filesWritten = 2;
  }
  if (m == "temporary") std::ofstream(d / "sub" / ".korimax-1-2") << "t";
  if (m == "leftover") std::ofstream(d / "sub" / "partial") << "t";
  if (m == "parent") std::ofstream(d / ".." / "x") << "t";
  if (m == "grandparent") std::ofstream(d / ".." / ".." / ".." / "x") << "t";
  if (m == "relative") std::ofstream("relative.txt") << "t";
  if (m == "message") r.message = QStringLiteral("x");
  if (m == "skipped") r.skippedCount = 1;
  if (m == "progress") {
    options.progress(10, -1, QStringLiteral("a"));
    options.progress(5, -1, QStringLiteral("a"));
  }
  if (m == "overcap" && options.maxTotalBytes > 0) {
    std::ofstream(d / "big") << std::string(static_cast<size_t>(options.maxTotalBytes) + 1, 'x');
    r.filesWritten = 2;
  }
  return r;
}

ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination) {
  return ExtractArchive(archive, destination, {});
}

}  // namespace korimax
