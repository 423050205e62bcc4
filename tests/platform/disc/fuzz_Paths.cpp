// Feeds arbitrary bytes, decoded as the disc's text, as paths and command
// lines: no name reaches outside the disc folder, and reading a command line
// gives one well-formed decision.
#include "platform/disc/DiscFileSystem.h"
#include "platform/program/CommandLine.h"
#include "platform/text/Text.h"

#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The static local builds the folders on the first call and hands back the same path afterwards,
// so every input meets the same tree. Folders left by an earlier run are accepted by
// create_directories.
const fs::path& Disc() {
  static const fs::path disc = [] {
    const fs::path p = fs::temp_directory_path() / "korimax-fuzz-paths" / "disc";
    fs::create_directories(p / "MENU");
    fs::create_directories(p / "WALL" / "JPEG");
    return p;
  }();
  return disc;
}

// Compares text, without touching the disk. A ".." part is refused first, because disc/../x would
// pass the prefix test; the "/" required after the prefix keeps a sibling such as disc2 from
// counting as disc.
bool Inside(const fs::path& path, const fs::path& folder) {
  for (const fs::path& part : path) {
    if (part == "..") return false;
  }
  const std::string p = path.string(), f = folder.string();
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = korimax::DecodeCp932(bytes);
  // A double-byte character becomes one QString unit, so decoding may shorten the text but must
  // not lengthen it.
  if (text.size() > bytes.size()) std::abort();

  korimax::DiscFileSystem files({Disc(), QLatin1Char('Q'), "/nonexistent/Desktop"});
  for (const QString& path :
       {QStringLiteral("Q:\\") + text, QStringLiteral("Q:") + text, QStringLiteral("Q:\\MENU\\") + text}) {
    const fs::path host = files.Resolve(path);
    // An empty path means no mapping, which is a permitted answer.
    if (!host.empty() && !Inside(host, Disc())) std::abort();
    const QString full = files.FullPath(path);
    if (!full.startsWith(QStringLiteral("Q:\\"))) std::abort();
    if (full.contains(QStringLiteral("\\..\\")) || full.endsWith(QStringLiteral("\\.."))) std::abort();
  }
  // Relative names build on the current folder, so a change that succeeds must leave it inside the
  // disc too.
  if (files.ChangeFolder(text) && files.CurrentDrive() == QLatin1Char('Q') &&
      !Inside(files.Resolve(files.CurrentFolder()), Disc()))
    std::abort();

  const auto decision = korimax::DecideStart(
      text, [](const QString& p) { return p.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive); });
  if (const auto* run = std::get_if<korimax::RunProgram>(&decision); run && run->program.isEmpty())
    std::abort();
  if (const auto* no = std::get_if<korimax::NotStarted>(&decision); no && no->reason.isEmpty()) std::abort();

  korimax::LineReader reader(text);
  qsizetype consumed = 0;
  // The loop ends only if each ReadLine moves forward; a reader that stood still would show up as
  // a hang.
  while (!reader.AtEnd()) {
    const QString line = reader.ReadLine();
    if (line.contains(QLatin1Char('\r'))) std::abort();
    consumed += line.size();
  }
  if (consumed > text.size()) std::abort();
  return 0;
}
