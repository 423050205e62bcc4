// Text of the disc: code page 932 (Shift-JIS, Microsoft's table) and the old
// line reading, where a line ends at CR or CR LF and an LF alone does not.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace korimax {

// Decodes code page 932. Every byte gives a character: control bytes stay as
// they are (0x1A is U+001A), the single bytes 0x80, 0xA0 and 0xFD to 0xFF map
// as Windows maps them, and an invalid or truncated sequence gives U+FFFD.
QString DecodeCp932(const QByteArray& bytes);
// Converts code page 932 to UTF-8 as glibc's table has it, strictly: false
// (and *utf8 untouched) when a byte does not convert; for names whose
// bytes must be kept when they are not Shift-JIS.
bool Cp932ToUtf8(const std::string& bytes, std::string* utf8);
// Encodes to code page 932; characters it cannot hold become "?".
QByteArray EncodeCp932(const QString& text);

// Reads lines as Line Input did. A last line without an end is still a line;
// an end after the last line does not make an empty line of its own.
class LineReader {
 public:
  explicit LineReader(QString text);
  bool AtEnd() const;
  // The next line without its end; the empty text at the end.
  QString ReadLine();
  // Lines read so far: the number (from 1) of the line ReadLine gave last.
  int LinesRead() const { return lines_; }

 private:
  QString text_;
  qsizetype pos_ = 0;
  int lines_ = 0;
};

}  // namespace korimax
