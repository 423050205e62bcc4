// Times the preservation DAT work against the tools a collector would use.
//
//   bench_PreservationDat [runs]
//       Reads a DAT of 50,000 games (three roms each, as Redump writes them)
//       from a file and matches an image set of three files against it.
//   bench_PreservationDat IMAGE [runs]
//       The same, then the sums of IMAGE (one read: size, CRC32, MD5, SHA-1)
//       against `sha1sum`, `md5sum` and `crc32` (libarchive-zip-perl) of the
//       same file run one after another; then `korimax-menu --check IMAGE`
//       without and with `--dat` (a DAT of the image's own files among the
//       50,000 games). A 700 MB image of the sample disc:
//         head -c 690M /dev/urandom > pad/PAD.BIN
//         genisoimage -quiet -input-charset utf-8 -J -r -o big.iso -graft-points \
//           /=build/default/disc /PAD=pad
//
// Not a test: run by hand. Runs are interleaved (default 5 of each, after
// one that fills the page cache); prints each median and the ratios. Exits
// non-zero when a run failed or its answer was wrong, so that no figure
// stands for a run that did not do the work.
#include "platform/disc/DiscImage.h"
#include "platform/disc/FileSums.h"
#include "platform/disc/PreservationDat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

int g_failures = 0;

void Fail(const char* what) {
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++g_failures;
}

template <std::size_t N>
QByteArray Hex(const std::array<unsigned char, N>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), N).toHex();
}

QByteArray RomXml(const QString& name, const FileSums& s) {
  return QStringLiteral("\t\t<rom name=\"%1\" size=\"%2\" crc=\"%3\" md5=\"%4\" sha1=\"%5\"/>\n")
      .arg(name.toHtmlEscaped())
      .arg(s.size)
      .arg(s.crc, 8, 16, QLatin1Char('0'))
      .arg(QString::fromLatin1(Hex(s.md5)), QString::fromLatin1(Hex(s.sha1)))
      .toUtf8();
}

// 50,000 games of a sheet and two tracks with made-up sums; `own`, when
// given, in the middle.
QByteArray BigDat(const std::vector<SummedFile>& own) {
  QByteArray xml = "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>Bench</name>\n\t</header>\n";
  for (int g = 0; g < 50000; ++g) {
    if (g == 25000 && !own.empty()) {
      xml += "\t<game name=\"Own\">\n\t\t<description>Own</description>\n";
      for (const SummedFile& file : own) xml += RomXml(file.name, file.sums);
      xml += "\t</game>\n";
    }
    const QString name = QStringLiteral("Game %1 (Japan) (Disc 1)").arg(g);
    xml += "\t<game name=\"" + name.toUtf8() + "\">\n\t\t<category>Games</category>\n\t\t<description>" +
           name.toUtf8() + "</description>\n";
    for (int r = 0; r < 3; ++r) {
      FileSums s;
      s.size = std::uint64_t(g) * 2352 + std::uint64_t(r);
      s.crc = std::uint32_t(g * 2654435761u + std::uint32_t(r));
      for (std::size_t i = 0; i < s.md5.size(); ++i) s.md5[i] = (unsigned char)(g + r + int(i));
      for (std::size_t i = 0; i < s.sha1.size(); ++i) s.sha1[i] = (unsigned char)(g * 3 + r + int(i));
      const QString rom =
          r == 0 ? name + QStringLiteral(".cue") : name + QStringLiteral(" (Track %1).bin").arg(r);
      xml += RomXml(rom, s);
    }
    xml += "\t</game>\n";
  }
  return xml + "</datafile>\n";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(const std::function<bool()>& run) {
  QElapsedTimer clock;
  clock.start();
  if (!run()) Fail("a timed run");
  return double(clock.nsecsElapsed()) / 1e9;
}

bool Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Each contender once a round, rounds interleaved; the medians.
std::map<QString, double> Race(const std::vector<std::pair<QString, std::function<bool()>>>& contenders,
                               int runs) {
  std::map<QString, std::vector<double>> times;
  for (const auto& [name, run] : contenders) run();  // the page cache filled
  for (int i = 0; i < runs; ++i)
    for (const auto& [name, run] : contenders) times[name].push_back(Seconds(run));
  std::map<QString, double> medians;
  for (const auto& [name, list] : times) {
    medians[name] = Median(list);
    std::printf("  %-28s %8.3f s  (min %.3f, max %.3f)\n", qPrintable(name), medians[name],
                *std::min_element(list.begin(), list.end()), *std::max_element(list.begin(), list.end()));
  }
  return medians;
}

}  // namespace

int main(int argc, char** argv) {
  QString image;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    bool number = false;
    const int n = QString::fromLocal8Bit(argv[i]).toInt(&number);
    if (number)
      runs = std::max(1, n);
    else
      image = QString::fromLocal8Bit(argv[i]);
  }
  QTemporaryDir scratch;
  const fs::path datPath = fs::path(scratch.path().toStdString()) / "bench.dat";

  // The DAT alone: read and match.
  {
    const QByteArray xml = BigDat({});
    QFile out(QString::fromStdString(datPath.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) return 2;
    out.close();
    std::printf("DAT of 50,000 games, 150,000 roms, %.1f MB\n", double(xml.size()) / 1e6);
    std::vector<double> reads, matches;
    for (int i = 0; i < runs; ++i) {
      std::optional<PreservationDat> dat;
      reads.push_back(Seconds([&] {
        auto read = ReadDatFile(datPath);
        if (read) dat.emplace(std::move(*read));
        return dat.has_value() && dat->games.size() == 50000;
      }));
      if (!dat) return 1;
      // Game 31337's three roms as the image set.
      std::vector<SummedFile> set;
      for (const DatRom& rom : dat->games[31337].roms) set.push_back({rom.name, rom.sums});
      matches.push_back(Seconds([&] {
        const DatMatch match = MatchDat(*dat, set);
        return match.matched && match.game == 31337;
      }));
    }
    std::printf("  read  %8.3f s (median of %d)\n  match %8.3f s\n", Median(reads), runs, Median(matches));
  }
  if (image.isEmpty()) return g_failures == 0 ? 0 : 1;

  // The sums against the tools, one file.
  const fs::path imagePath = image.toStdString();
  std::printf("\nSums of %s (%.1f MB)\n", qPrintable(image), double(fs::file_size(imagePath)) / 1e6);
  const auto sums = Race(
      {
          {QStringLiteral("SumFile (crc+md5+sha1)"), [&] { return SumFile(imagePath).ok(); }},
          {QStringLiteral("sha1sum"), [&] { return Tool(QStringLiteral("sha1sum"), {image}); }},
          {QStringLiteral("sha1sum+md5sum+crc32"),
           [&] {
             return Tool(QStringLiteral("sha1sum"), {image}) && Tool(QStringLiteral("md5sum"), {image}) &&
                    Tool(QStringLiteral("crc32"), {image});
           }},
      },
      runs);
  std::printf(
      "  SumFile / sha1sum: %.2f; SumFile / the three tools: %.2f\n",
      sums.at(QStringLiteral("SumFile (crc+md5+sha1)")) / sums.at(QStringLiteral("sha1sum")),
      sums.at(QStringLiteral("SumFile (crc+md5+sha1)")) / sums.at(QStringLiteral("sha1sum+md5sum+crc32")));

  // The program's check without and with the DAT.
  const auto files = ImageFiles(imagePath);
  if (!files) return 2;
  std::vector<SummedFile> own;
  for (const fs::path& file : *files)
    own.push_back({QString::fromStdString(file.filename().string()), *SumFile(file)});
  {
    const QByteArray xml = BigDat(own);
    QFile out(QString::fromStdString(datPath.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) return 2;
  }
  const QString dat = QString::fromStdString(datPath.string());
  const QString cache = scratch.filePath(QStringLiteral("cache"));
  const auto check = [&](const QStringList& extra) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(KORIMAX_PROGRAM), QStringList{QStringLiteral("--check"), image} + extra);
    // Status 0: the sample disc is whole and, with the DAT, named.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  };
  std::printf("\nkorimax-menu --check\n");
  const auto checks = Race(
      {
          {QStringLiteral("--check"), [&] { return check({}); }},
          {QStringLiteral("--check --dat"),
           [&] {
             return check({QStringLiteral("--dat"), dat});
           }},
      },
      runs);
  std::printf("  --check --dat / --check: %.2f; --check --dat / sha1sum: %.2f\n",
              checks.at(QStringLiteral("--check --dat")) / checks.at(QStringLiteral("--check")),
              checks.at(QStringLiteral("--check --dat")) / sums.at(QStringLiteral("sha1sum")));
  return g_failures == 0 ? 0 : 1;
}
