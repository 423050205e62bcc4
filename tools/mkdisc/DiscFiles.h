// Writers for the kinds of file the sample disc holds. Paths are relative to
// the disc's root, with '/' or '\' between the parts; missing folders are
// made. Every writer throws std::runtime_error when it cannot write.
#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

namespace korimax::mkdisc {

// Full host path of a disc path, its folder made.
QString Prepare(const QDir& disc, const QString& path);

void WriteBytes(const QDir& disc, const QString& path, const QByteArray& bytes);
// Text in code page 932 with CR LF line ends (the text's '\n' become CR LF).
void WriteText(const QDir& disc, const QString& path, const QString& text);
// A 24-bit Windows bitmap.
void WriteBmp(const QDir& disc, const QString& path, const QImage& image);
// Any format Qt writes (JPG, PNG), by the path's extension.
void WriteImage(const QDir& disc, const QString& path, const QImage& image, int quality = 85);
// An icon file with one 32-bit entry per image.
void WriteIco(const QDir& disc, const QString& path, const QList<QImage>& images);
// A cursor file with one 32-bit image and its hot spot.
void WriteCur(const QDir& disc, const QString& path, const QImage& image, QPoint hotSpot);

// One note of a tone sequence: a frequency in Hz (0 for silence) and a length.
struct Tone {
  double hertz;
  int milliseconds;
};
// 16-bit mono PCM at 22050 Hz.
void WriteWav(const QDir& disc, const QString& path, const QList<Tone>& tones);

// One note of a melody: MIDI key (0 for a rest) and length in sixteenths.
struct Note {
  int key;
  int sixteenths;
};
// A format-0 standard MIDI file on a piano, at the given tempo.
void WriteMidi(const QDir& disc, const QString& path, const QList<Note>& melody, int bpm);

// A stand-in for a Windows program of the original disc: a DOS stub that
// prints the message and ends, and a 32-bit Windows header without code,
// so it is taken for what it stands in for and is harmless wherever started.
void WriteStandInProgram(const QDir& disc, const QString& path, const QByteArray& message);

}  // namespace korimax::mkdisc
