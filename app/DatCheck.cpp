#include "app/DatCheck.h"

#include "platform/disc/FileSums.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace korimax {

namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(korimax)
};

template <std::size_t N>
QString HexOf(const std::array<unsigned char, N>& bytes) {
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), N).toHex());
}
QString CrcOf(std::uint32_t crc) { return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')); }

// The sums as the DAT writes them: size=… crc=… md5=… sha1=…
QString SumsText(const FileSums& sums) {
  QString text = QStringLiteral("size=%1").arg(sums.size);
  if (sums.hasCrc) text += QStringLiteral(" crc=") + CrcOf(sums.crc);
  if (sums.hasMd5) text += QStringLiteral(" md5=") + HexOf(sums.md5);
  if (sums.hasSha1) text += QStringLiteral(" sha1=") + HexOf(sums.sha1);
  return text;
}

QJsonValue SumsJson(const std::optional<FileSums>& sums) {
  if (!sums) return QJsonValue();
  return QJsonObject{
      {QStringLiteral("size"), double(sums->size)},
      {QStringLiteral("crc"), sums->hasCrc ? QJsonValue(CrcOf(sums->crc)) : QJsonValue()},
      {QStringLiteral("md5"), sums->hasMd5 ? QJsonValue(HexOf(sums->md5)) : QJsonValue()},
      {QStringLiteral("sha1"), sums->hasSha1 ? QJsonValue(HexOf(sums->sha1)) : QJsonValue()},
  };
}

QString StatusName(DatFileStatus status) {
  switch (status) {
    case DatFileStatus::Matches:
      return QStringLiteral("matches");
    case DatFileStatus::Differs:
      return QStringLiteral("differs");
    case DatFileStatus::Missing:
      return QStringLiteral("missing");
    case DatFileStatus::Extra:
      return QStringLiteral("extra");
  }
  return {};
}

}  // namespace

Result<std::vector<SummedFile>> SumImageSet(const std::vector<std::filesystem::path>& files,
                                            const std::atomic<bool>* stop) {
  std::vector<SummedFile> summed;
  for (const std::filesystem::path& path : files) {
    auto sums = SumFile(path, stop);
    if (!sums) return sums.error();
    summed.push_back({QString::fromStdString(path.filename().string()), *sums});
  }
  return summed;
}

QStringList DatReportLines(const DatComparison& comparison) {
  const DatMatch& match = comparison.match;
  if (match.game < 0) return {Text::tr("DAT: 一致するものも近いものもありません")};
  const QString& game = comparison.dat.games[std::size_t(match.game)].name;
  if (match.matched)
    return {Text::tr("DAT: 「%1」と一致します（%2 個のファイル）").arg(game).arg(match.roms)};
  QStringList lines{Text::tr("DAT: 一致するものはありません。最も近いのは「%1」（%2 個のうち %3 個が一致）")
                        .arg(game)
                        .arg(match.roms)
                        .arg(match.matching)};
  for (const DatFileResult& file : match.files) {
    switch (file.status) {
      case DatFileStatus::Matches:
        break;
      case DatFileStatus::Differs:
        lines << Text::tr("%1: DAT と違います: DAT では %2、ファイルは %3")
                     .arg(file.name, SumsText(*file.expected), SumsText(*file.found));
        break;
      case DatFileStatus::Missing:
        lines << Text::tr("%1: ファイルがありません: DAT では %2").arg(file.name, SumsText(*file.expected));
        break;
      case DatFileStatus::Extra:
        lines << Text::tr("%1: DAT にないファイルです: %2").arg(file.name, SumsText(*file.found));
        break;
    }
  }
  return lines;
}

QJsonObject DatReportJson(const DatComparison& comparison) {
  const DatMatch& match = comparison.match;
  QJsonArray files;
  for (const DatFileResult& file : match.files)
    files.append(QJsonObject{
        {QStringLiteral("name"), file.name},
        {QStringLiteral("file"), file.file.isEmpty() ? QJsonValue() : QJsonValue(file.file)},
        {QStringLiteral("status"), StatusName(file.status)},
        {QStringLiteral("expected"), SumsJson(file.expected)},
        {QStringLiteral("found"), SumsJson(file.found)},
    });
  return QJsonObject{
      {QStringLiteral("name"), comparison.dat.name},
      {QStringLiteral("version"), comparison.dat.version},
      {QStringLiteral("game"),
       match.game >= 0 ? QJsonValue(comparison.dat.games[std::size_t(match.game)].name) : QJsonValue()},
      {QStringLiteral("matched"), match.matched},
      {QStringLiteral("roms"), match.roms},
      {QStringLiteral("matching"), match.matching},
      {QStringLiteral("files"), files},
  };
}

}  // namespace korimax
