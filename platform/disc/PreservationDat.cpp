#include "platform/disc/PreservationDat.h"

#include "platform/RegularFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <future>
#include <system_error>
#include <thread>
#include <tuple>

namespace korimax {

namespace fs = std::filesystem;

namespace {

// Elements nest no deeper than this; a DAT needs four levels.
constexpr int kMaxDepth = 32;
// Characters kept of a value shown in a message.
constexpr int kShownChars = 64;

QString Tr(const char* text) { return QCoreApplication::translate("korimax", text); }

class DatReader {
 public:
  // A piece of a DAT (see ReadDat over bytes) may hold no game.
  DatReader(QIODevice& device, bool piece = false) : device_(device), xml_(&device), piece_(piece) {}

  // Whether the header gave a name and a version (a later header's win).
  bool named() const { return named_; }
  bool versioned() const { return versioned_; }

  Result<PreservationDat> Read() {
    if (!NextStart()) return Failed();
    if (xml_.name() != QLatin1String("datafile"))
      return Fail(Tr(QT_TRANSLATE_NOOP("korimax", "Logiqx の datafile ではありません")));
    while (NextStart()) {
      const QStringView name = xml_.name();
      if (name == QLatin1String("header")) {
        if (!ReadHeader()) return Failed();
      } else if (name == QLatin1String("game") || name == QLatin1String("machine")) {
        if (!ReadGame()) return Failed();
      } else if (!Skip()) {
        return Failed();
      }
    }
    // Nothing but comments and white space may follow the root.
    while (error_.isEmpty() && !xml_.atEnd()) {
      if (device_.pos() > kMaxDatBytes)
        SetError(Tr(QT_TRANSLATE_NOOP("korimax", "DAT ファイルが大きすぎます")));
      xml_.readNext();
    }
    if (!error_.isEmpty() || xml_.hasError()) return Failed();
    if (dat_.games.empty() && !piece_)
      return Fail(Tr(QT_TRANSLATE_NOOP("korimax", "DAT にゲームがありません")));
    return std::move(dat_);
  }

 private:
  // The next start element among the current one's children; false at its
  // end, on an error or past a bound.
  bool NextStart() {
    while (!xml_.atEnd()) {
      if (device_.pos() > kMaxDatBytes)
        return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "DAT ファイルが大きすぎます")));
      switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
          if (++depth_ > kMaxDepth)
            return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "要素の入れ子が深すぎます")));
          return true;
        case QXmlStreamReader::EndElement:
          --depth_;
          return false;
        default:
          break;
      }
    }
    return false;
  }

  // Passes over the current element and everything in it.
  bool Skip() {
    while (NextStart())
      if (!Skip()) return false;
    return error_.isEmpty() && !xml_.hasError();
  }

  // The text of the current element, at most kMaxDatNameChars of it.
  std::optional<QString> Text() {
    QString text;
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::Characters) {
        text += xml_.text();
        if (text.size() > kMaxDatNameChars) {
          SetError(Tr(QT_TRANSLATE_NOOP("korimax", "名前が長すぎます")));
          return std::nullopt;
        }
      } else if (token == QXmlStreamReader::StartElement) {
        ++depth_;
        if (!Skip()) return std::nullopt;
      } else if (token == QXmlStreamReader::EndElement) {
        --depth_;
        return text;
      }
    }
    return std::nullopt;
  }

  bool ReadHeader() {
    while (NextStart()) {
      QString* into = xml_.name() == QLatin1String("name")      ? &dat_.name
                      : xml_.name() == QLatin1String("version") ? &dat_.version
                                                                : nullptr;
      if (!into) {
        if (!Skip()) return false;
        continue;
      }
      auto text = Text();
      if (!text) return false;
      *into = *text;
      (into == &dat_.name ? named_ : versioned_) = true;
    }
    return error_.isEmpty() && !xml_.hasError();
  }

  bool ReadGame() {
    const QString element = xml_.name().toString();
    DatGame game;
    if (!Name(xml_.attributes(), element, &game.name)) return false;
    while (NextStart()) {
      if (xml_.name() != QLatin1String("rom")) {
        if (!Skip()) return false;
        continue;
      }
      DatRom rom;
      bool dumped = true;
      if (!ReadRom(&rom, &dumped) || !Skip()) return false;
      if (!dumped) continue;
      if (game.roms.size() >= std::size_t(kMaxRomsPerGame))
        return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "ゲームの rom が多すぎます")));
      if (++roms_ > kMaxDatRoms) return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "DAT の rom が多すぎます")));
      game.roms.push_back(std::move(rom));
    }
    if (!error_.isEmpty() || xml_.hasError()) return false;
    if (game.roms.empty()) return true;
    if (dat_.games.size() >= std::size_t(kMaxDatGames))
      return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "DAT のゲームが多すぎます")));
    dat_.games.push_back(std::move(game));
    return true;
  }

  bool ReadRom(DatRom* rom, bool* dumped) {
    const QXmlStreamAttributes attributes = xml_.attributes();
    if (!Name(attributes, QStringLiteral("rom"), &rom->name)) return false;
    *dumped = attributes.value(QLatin1String("status")) != QLatin1String("nodump");
    if (!*dumped) return true;
    const QStringView size = attributes.value(QLatin1String("size"));
    if (size.isEmpty()) return Missing(QStringLiteral("rom"), QStringLiteral("size"));
    bool ok = size.size() <= 20 && std::all_of(size.begin(), size.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
              });
    if (ok) rom->sums.size = size.toULongLong(&ok, 10);
    if (!ok || rom->sums.size > kMaxRomBytes) return Wrong(QStringLiteral("size"), size);
    const QStringView crc = attributes.value(QLatin1String("crc"));
    if (!crc.isEmpty()) {
      // Up to eight digits; some DATs leave out leading zeros.
      unsigned char bytes[4];
      if (crc.size() > 8 || !Hex(QString(8 - crc.size(), QLatin1Char('0')).append(crc), bytes, 4))
        return Wrong(QStringLiteral("crc"), crc);
      rom->sums.crc = std::uint32_t((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
      rom->sums.hasCrc = true;
    }
    if (!Sum(attributes, QLatin1String("md5"), rom->sums.md5.data(), 16, &rom->sums.hasMd5)) return false;
    return Sum(attributes, QLatin1String("sha1"), rom->sums.sha1.data(), 20, &rom->sums.hasSha1);
  }

  bool Sum(const QXmlStreamAttributes& attributes, QLatin1String name, unsigned char* to, int bytes,
           bool* has) {
    const QStringView value = attributes.value(name);
    if (value.isEmpty()) return true;
    if (!Hex(value, to, bytes)) return Wrong(QString(name), value);
    *has = true;
    return true;
  }

  // Exactly 2 * bytes hex digits into bytes; false when the text is not that.
  static bool Hex(QStringView text, unsigned char* to, int bytes) {
    if (text.size() != 2 * bytes) return false;
    const auto digit = [](QChar c) {
      const char16_t u = c.unicode();
      return u >= '0' && u <= '9'   ? u - '0'
             : u >= 'a' && u <= 'f' ? u - 'a' + 10
             : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                    : -1;
    };
    for (int i = 0; i < bytes; ++i) {
      const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
      if (high < 0 || low < 0) return false;
      to[i] = (unsigned char)(high << 4 | low);
    }
    return true;
  }

  bool Name(const QXmlStreamAttributes& attributes, const QString& element, QString* into) {
    const QStringView name = attributes.value(QLatin1String("name"));
    if (name.isEmpty()) return Missing(element, QStringLiteral("name"));
    if (name.size() > kMaxDatNameChars) return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "名前が長すぎます")));
    *into = name.toString();
    return true;
  }

  bool Missing(const QString& element, const QString& attribute) {
    return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "%1 に %2 がありません")).arg(element, attribute));
  }
  bool Wrong(const QString& attribute, QStringView value) {
    return SetError(Tr(QT_TRANSLATE_NOOP("korimax", "%1 の値が正しくありません: %2"))
                        .arg(attribute, value.left(kShownChars)));
  }

  bool SetError(const QString& error) {
    if (error_.isEmpty()) error_ = error;
    return false;
  }

  // The first error met: ours, else the XML reader's.
  Error Failed() {
    if (error_.isEmpty()) {
      if (!xml_.hasError()) return Fail(Tr(QT_TRANSLATE_NOOP("korimax", "DAT が途中で終わっています")));
      if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return Fail(Tr(QT_TRANSLATE_NOOP("korimax", "DAT が途中で終わっています")));
      return Fail(Tr(QT_TRANSLATE_NOOP("korimax", "XML として読めません（%1）")).arg(xml_.errorString()));
    }
    return Fail(error_);
  }
  Error Fail(const QString& why) {
    return Error::Message(
        Tr(QT_TRANSLATE_NOOP("korimax", "DAT の %1 行目が読めません: %2")).arg(xml_.lineNumber()).arg(why),
        int(std::min<qint64>(xml_.lineNumber(), INT_MAX)));
  }

  QIODevice& device_;
  QXmlStreamReader xml_;
  PreservationDat dat_;
  QString error_;
  int depth_ = 0;
  int roms_ = 0;
  bool piece_ = false;
  bool named_ = false;
  bool versioned_ = false;
};

// Where to cut a DAT for reading it in pieces: right after a </game> or
// </machine> at or past `from`; -1 when there is none.
qsizetype CutAfter(const QByteArray& bytes, qsizetype from) {
  const qsizetype game = bytes.indexOf("</game>", from);
  const qsizetype machine = bytes.indexOf("</machine>", from);
  if (game < 0 && machine < 0) return -1;
  if (machine < 0 || (game >= 0 && game < machine)) return game + 7;
  return machine + 10;
}

// Whether the pieces of a DAT read alone mean what they mean in the whole:
// UTF-8 (no byte-order mark of another encoding, no other encoding declared)
// and no entities of its own declared.
bool PiecesStandAlone(const QByteArray& bytes) {
  if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("\0", 1)))
    return false;
  const qsizetype root = bytes.indexOf("<datafile");
  if (root < 0) return false;
  const QByteArray prolog = bytes.first(root).toLower();
  if (prolog.contains("<!entity")) return false;
  const qsizetype encoding = prolog.indexOf("encoding");
  if (encoding < 0) return true;
  const qsizetype end = prolog.indexOf("?>", encoding);
  const QByteArray declared = prolog.mid(encoding, end < 0 ? -1 : end - encoding);
  return declared.contains("utf-8") || declared.contains("utf8");
}

}  // namespace

Result<PreservationDat> ReadDat(QIODevice& device) { return DatReader(device).Read(); }

Result<PreservationDat> ReadDat(const QByteArray& bytes, int parts, bool* pieced) {
  if (pieced) *pieced = false;
  const auto whole = [&bytes]() {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDat(buffer);
  };
  if (parts <= 1 || !PiecesStandAlone(bytes)) return whole();
  // The cuts: after the </game> nearest past each 1/parts of the bytes.
  std::vector<qsizetype> cuts{0};
  for (int i = 1; i < parts; ++i) {
    const qsizetype cut = CutAfter(bytes, std::max(cuts.back(), bytes.size() / parts * i));
    if (cut < 0) break;
    if (cut > cuts.back()) cuts.push_back(cut);
  }
  cuts.push_back(bytes.size());
  if (cuts.size() <= 2) return whole();
  // Each piece made a document of its own: the first keeps the prolog and
  // the root's start, the last the root's end.
  struct Piece {
    std::optional<PreservationDat> dat;
    bool named = false;
    bool versioned = false;
  };
  std::vector<std::future<Piece>> reading;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    QByteArray piece = bytes.mid(cuts[i], cuts[i + 1] - cuts[i]);
    if (i > 0) piece.prepend("<datafile>");
    if (i + 2 < cuts.size()) piece.append("</datafile>");
    reading.push_back(std::async(std::launch::async, [piece = std::move(piece)] {
      QBuffer buffer;
      buffer.setData(piece);
      buffer.open(QIODevice::ReadOnly);
      DatReader reader(buffer, /*piece=*/true);
      auto read = reader.Read();
      Piece result;
      if (read) result = {std::move(*read), reader.named(), reader.versioned()};
      return result;
    }));
  }
  PreservationDat dat;
  bool all = true;
  std::size_t roms = 0;
  for (auto& future : reading) {
    Piece piece = future.get();
    if (!piece.dat) {
      all = false;
      continue;
    }
    if (piece.named) dat.name = std::move(piece.dat->name);
    if (piece.versioned) dat.version = std::move(piece.dat->version);
    for (DatGame& game : piece.dat->games) {
      roms += game.roms.size();
      dat.games.push_back(std::move(game));
    }
  }
  // Anything the pieces cannot answer alone (an error and its line, a bound
  // of the whole, no game at all) is the whole's to answer.
  if (!all || dat.games.empty() || dat.games.size() > std::size_t(kMaxDatGames) ||
      roms > std::size_t(kMaxDatRoms))
    return whole();
  if (pieced) *pieced = true;
  return dat;
}

Result<PreservationDat> ReadDatFile(const fs::path& path) {
  const QString shown = QString::fromStdString(path.string());
  std::error_code ec;
  if (!fs::exists(path, ec))
    return Error::Message(Tr(QT_TRANSLATE_NOOP("korimax", "DAT ファイルがありません: %1")).arg(shown));
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > std::uintmax_t(kMaxDatBytes))
    return Error::Message(Tr(QT_TRANSLATE_NOOP("korimax", "DAT ファイルが大きすぎます: %1")).arg(shown));
  auto file = RegularFile::Open(path, kMaxDatBytes);
  auto bytes = file ? file->ReadAll() : std::nullopt;
  if (!bytes)
    return Error::Message(Tr(QT_TRANSLATE_NOOP("korimax", "DAT ファイルが読めません: %1")).arg(shown));
  // A piece for each 4 MiB, read on as many threads as there are (8 at most).
  const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return ReadDat(*bytes, int(std::clamp<qsizetype>(bytes->size() >> 22, 1, threads)));
}

bool SameContent(const FileSums& rom, const FileSums& file) {
  if (rom.size != file.size || !(rom.hasCrc || rom.hasMd5 || rom.hasSha1)) return false;
  if (rom.hasSha1 && (!file.hasSha1 || rom.sha1 != file.sha1)) return false;
  if (rom.hasMd5 && (!file.hasMd5 || rom.md5 != file.md5)) return false;
  return !rom.hasCrc || (file.hasCrc && rom.crc == file.crc);
}

DatMatch MatchDat(const PreservationDat& dat, const std::vector<SummedFile>& files) {
  QHash<QString, int> byName;
  for (std::size_t i = 0; i < files.size(); ++i) byName.insert(files[i].name, int(i));
  const auto contentOf = [&](const DatRom& rom) {
    for (std::size_t i = 0; i < files.size(); ++i)
      if (SameContent(rom.sums, files[i].sums)) return int(i);
    return -1;
  };

  // The best game so far: whole first, then most roms by content, then by
  // name (and of those by size), then the most roms.
  struct Score {
    bool whole = false;
    int content = 0;
    int named = 0;
    int sized = 0;  // of those by name, the ones of the file's size
    int roms = 0;
    auto Key() const { return std::tuple(whole, content, named, sized, roms); }
  };
  Score best;
  int bestGame = -1;
  for (std::size_t g = 0; g < dat.games.size(); ++g) {
    const DatGame& game = dat.games[g];
    Score score;
    score.roms = int(game.roms.size());
    for (const DatRom& rom : game.roms) {
      if (contentOf(rom) >= 0)
        ++score.content;
      else if (const auto file = byName.constFind(rom.name); file != byName.cend()) {
        ++score.named;
        if (files[std::size_t(*file)].sums.size == rom.sums.size) ++score.sized;
      }
    }
    if (score.content == 0 && score.named == 0) continue;
    score.whole = score.content == score.roms;
    if (bestGame < 0 || score.Key() > best.Key()) {
      best = score;
      bestGame = int(g);
    }
  }

  DatMatch match;
  std::vector<bool> used(files.size());
  if (bestGame >= 0) {
    const DatGame& game = dat.games[std::size_t(bestGame)];
    match.game = bestGame;
    match.matched = best.whole;
    match.roms = best.roms;
    match.matching = best.content;
    for (const DatRom& rom : game.roms) {
      DatFileResult result{rom.name, {}, rom.sums, std::nullopt, DatFileStatus::Missing};
      // The file of the rom's name when it has the content, else any that has it.
      int file = byName.value(rom.name, -1);
      if (file < 0 || used[std::size_t(file)] || !SameContent(rom.sums, files[std::size_t(file)].sums)) {
        file = -1;
        for (std::size_t i = 0; i < files.size() && file < 0; ++i)
          if (!used[i] && SameContent(rom.sums, files[i].sums)) file = int(i);
      }
      if (file >= 0) {
        result.status = DatFileStatus::Matches;
      } else if (const int named = byName.value(rom.name, -1); named >= 0 && !used[std::size_t(named)]) {
        file = named;
        result.status = DatFileStatus::Differs;
      }
      if (file >= 0) {
        used[std::size_t(file)] = true;
        result.file = files[std::size_t(file)].name;
        result.found = files[std::size_t(file)].sums;
      }
      match.files.push_back(std::move(result));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!used[i])
      match.files.push_back(
          {files[i].name, files[i].name, std::nullopt, files[i].sums, DatFileStatus::Extra});
  return match;
}

}  // namespace korimax
