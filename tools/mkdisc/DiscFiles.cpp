#include "tools/mkdisc/DiscFiles.h"

#include "platform/text/Text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korimax::mkdisc {
namespace {

[[noreturn]] void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Appends v as sizeof(T) bytes in the given order.
template <typename T>
void Put(QByteArray& out, T v, QSysInfo::Endian order = QSysInfo::LittleEndian) {
  char b[sizeof(T)];
  if (order == QSysInfo::LittleEndian)
    qToLittleEndian(v, b);
  else
    qToBigEndian(v, b);
  out.append(b, sizeof(T));
}

// The image data of one icon entry: a BITMAPINFOHEADER with the doubled
// height the format asks for, the colour rows bottom-up, then the AND mask.
QByteArray IconEntryData(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray out;
  Put<quint32>(out, 40);
  Put<quint32>(out, quint32(w));
  Put<quint32>(out, quint32(2 * h));
  Put<quint16>(out, 1);
  Put<quint16>(out, 32);
  Put<quint32>(out, 0);
  Put<quint32>(out, quint32(w * h * 4 + maskStride * h));
  for (int i = 0; i < 4; ++i) Put<quint32>(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      out.append(char(qBlue(row[x])));
      out.append(char(qGreen(row[x])));
      out.append(char(qRed(row[x])));
      out.append(char(qAlpha(row[x])));
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QByteArray mask(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) < 128) mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
    out.append(mask);
  }
  return out;
}

// ICONDIR and its entries; type 1 is an icon, 2 a cursor (whose entries
// carry the hot spot where an icon has planes and bit count).
QByteArray IconFile(quint16 type, const QList<QImage>& images, QPoint hotSpot) {
  QByteArray head, data;
  Put<quint16>(head, 0);
  Put<quint16>(head, type);
  Put<quint16>(head, quint16(images.size()));
  quint32 offset = 6 + 16 * quint32(images.size());
  for (const QImage& image : images) {
    if (image.width() > 256 || image.height() > 256) Fail("icon image larger than 256");
    const QByteArray entry = IconEntryData(image);
    head.append(char(image.width() & 0xFF));
    head.append(char(image.height() & 0xFF));
    head.append('\0');  // no palette
    head.append('\0');
    Put<quint16>(head, type == 1 ? 1 : quint16(hotSpot.x()));
    Put<quint16>(head, type == 1 ? 32 : quint16(hotSpot.y()));
    Put<quint32>(head, quint32(entry.size()));
    Put<quint32>(head, offset);
    offset += quint32(entry.size());
    data.append(entry);
  }
  return head + data;
}

void PutVarLen(QByteArray& out, quint32 v) {
  QByteArray bytes;
  bytes.prepend(char(v & 0x7F));
  while (v >>= 7) bytes.prepend(char((v & 0x7F) | 0x80));
  out.append(bytes);
}

}  // namespace

QString Prepare(const QDir& disc, const QString& path) {
  const QString full = disc.filePath(QString(path).replace(u'\\', u'/'));
  if (!QDir().mkpath(QFileInfo(full).absolutePath())) Fail("cannot make the folder of " + full);
  return full;
}

void WriteBytes(const QDir& disc, const QString& path, const QByteArray& bytes) {
  QFile file(Prepare(disc, path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    Fail("cannot write " + file.fileName());
}

void WriteText(const QDir& disc, const QString& path, const QString& text) {
  QString crlf = text;
  crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  WriteBytes(disc, path, EncodeCp932(crlf));
}

void WriteBmp(const QDir& disc, const QString& path, const QImage& image) {
  // Without alpha Qt writes 24 bits per pixel, the classic form.
  const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
  const QString full = Prepare(disc, path);
  if (!opaque.save(full, "BMP")) Fail("cannot write " + full);
}

void WriteImage(const QDir& disc, const QString& path, const QImage& image, int quality) {
  const QString full = Prepare(disc, path);
  if (!image.save(full, nullptr, quality)) Fail("cannot write " + full);
}

void WriteIco(const QDir& disc, const QString& path, const QList<QImage>& images) {
  WriteBytes(disc, path, IconFile(1, images, {}));
}

void WriteCur(const QDir& disc, const QString& path, const QImage& image, QPoint hotSpot) {
  WriteBytes(disc, path, IconFile(2, {image}, hotSpot));
}

void WriteWav(const QDir& disc, const QString& path, const QList<Tone>& tones) {
  constexpr int kRate = 22050;
  QByteArray samples;
  for (const Tone& tone : tones) {
    const int n = kRate * tone.milliseconds / 1000;
    for (int i = 0; i < n; ++i) {
      // A bell-like tone: a fast attack and an exponential decay.
      const double t = double(i) / kRate;
      const double envelope = std::min(1.0, t * 200.0) * std::exp(-4.0 * t);
      const double v = tone.hertz > 0 ? envelope * (0.7 * std::sin(2 * std::numbers::pi * tone.hertz * t) +
                                                    0.3 * std::sin(4 * std::numbers::pi * tone.hertz * t))
                                      : 0.0;
      Put<quint16>(samples, quint16(qint16(std::lround(v * 0.6 * 32767))));
    }
  }
  QByteArray out("RIFF");
  Put<quint32>(out, quint32(36 + samples.size()));
  out.append("WAVEfmt ");
  Put<quint32>(out, 16);
  Put<quint16>(out, 1);  // PCM
  Put<quint16>(out, 1);  // mono
  Put<quint32>(out, kRate);
  Put<quint32>(out, kRate * 2);
  Put<quint16>(out, 2);
  Put<quint16>(out, 16);
  out.append("data");
  Put<quint32>(out, quint32(samples.size()));
  WriteBytes(disc, path, out + samples);
}

void WriteMidi(const QDir& disc, const QString& path, const QList<Note>& melody, int bpm) {
  constexpr int kTicksPerQuarter = 96;
  constexpr int kTicksPerSixteenth = kTicksPerQuarter / 4;
  QByteArray track;
  PutVarLen(track, 0);
  track.append("\xFF\x51\x03", 3);  // tempo
  const quint32 microsPerQuarter = quint32(60000000 / bpm);
  track.append(char(microsPerQuarter >> 16))
      .append(char(microsPerQuarter >> 8))
      .append(char(microsPerQuarter));
  PutVarLen(track, 0);
  track.append("\xC0\x00", 2);  // channel 1: acoustic grand piano
  quint32 rest = 0;
  for (const Note& note : melody) {
    const quint32 length = quint32(note.sixteenths * kTicksPerSixteenth);
    if (note.key <= 0) {
      rest += length;
      continue;
    }
    PutVarLen(track, rest);
    track.append(char(0x90)).append(char(note.key)).append(char(96));
    PutVarLen(track, length);
    track.append(char(0x80)).append(char(note.key)).append(char(0));
    rest = 0;
  }
  PutVarLen(track, rest);
  track.append("\xFF\x2F\x00", 3);

  QByteArray out("MThd");
  Put<quint32>(out, 6, QSysInfo::BigEndian);
  Put<quint16>(out, 0, QSysInfo::BigEndian);  // format 0
  Put<quint16>(out, 1, QSysInfo::BigEndian);  // one track
  Put<quint16>(out, kTicksPerQuarter, QSysInfo::BigEndian);
  out.append("MTrk");
  Put<quint32>(out, quint32(track.size()), QSysInfo::BigEndian);
  WriteBytes(disc, path, out + track);
}

void WriteStandInProgram(const QDir& disc, const QString& path, const QByteArray& message) {
  // push cs; pop ds; mov dx, msg; mov ah, 9; int 21h; mov ax, 4C00h; int 21h
  QByteArray code("\x0E\x1F\xBA\x0E\x00\xB4\x09\xCD\x21\xB8\x00\x4C\xCD\x21", 14);
  code.append(message).append("\r\n$");
  // The DOS header's 64 bytes hold e_lfanew, the place of the Windows header.
  const int headerBytes = 64;
  const int size = headerBytes + int(code.size());
  QByteArray out("MZ");
  Put<quint16>(out, quint16(size % 512));
  Put<quint16>(out, quint16((size + 511) / 512));
  Put<quint16>(out, 0);                 // relocations
  Put<quint16>(out, headerBytes / 16);  // header paragraphs
  Put<quint16>(out, 0x10);              // minimum extra paragraphs (stack)
  Put<quint16>(out, 0xFFFF);            // maximum extra paragraphs
  Put<quint16>(out, 0);                 // SS
  Put<quint16>(out, quint16(0x100 + (size - headerBytes + 15) / 16 * 16));  // SP
  Put<quint16>(out, 0);                                                     // checksum
  Put<quint16>(out, 0);                                                     // IP
  Put<quint16>(out, 0);                                                     // CS
  Put<quint16>(out, 0x40);                                                  // relocation table offset
  Put<quint16>(out, 0);                                                     // overlay
  out.append(QByteArray(0x3C - out.size(), '\0'));
  const int peAt = (size + 7) / 8 * 8;
  Put<quint32>(out, quint32(peAt));  // e_lfanew
  out += code;
  out.append(QByteArray(peAt - out.size(), '\0'));
  // The Windows header of a 32-bit x86 GUI program (PE32) without sections:
  // the menu sees a Windows set-up program, and no loader runs it.
  out.append("PE\0\0", 4);
  Put<quint16>(out, 0x014C);  // machine: i386
  Put<quint16>(out, 0);       // sections
  out.append(QByteArray(12, '\0'));
  Put<quint16>(out, 0xE0);    // optional header size
  Put<quint16>(out, 0x0102);  // executable, 32-bit
  QByteArray optional(0xE0, '\0');
  optional[0] = '\x0B';  // magic 0x10B: PE32
  optional[1] = '\x01';
  optional[68] = 2;  // subsystem: Windows GUI
  out += optional;
  WriteBytes(disc, path, out);
}

}  // namespace korimax::mkdisc
