#include "platform/text/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace korimax {

namespace {

const char16_t kReplacement = 0xFFFD;

// The five single bytes that glibc's CP932 table leaves out, mapped as
// Windows' MultiByteToWideChar maps them.
struct SingleByte {
  unsigned char byte;
  char16_t unit;
};
constexpr SingleByte kWindowsSingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One conversion descriptor for the length of a call.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; returns the errno that stopped it (0 at the end).
  int Run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    const size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &out, &outLeft);
    return r == static_cast<size_t>(-1) ? errno : 0;
  }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

}  // namespace

bool Cp932ToUtf8(const std::string& bytes, std::string* utf8) {
  Converter conv("UTF-8", "CP932");
  if (!conv.ok()) return false;
  std::string out(bytes.size() * 3 + 1, '\0');
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t outLeft = out.size();
  if (conv.Run(in, inLeft, to, outLeft) != 0 || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  *utf8 = std::move(out);
  return true;
}

QString DecodeCp932(const QByteArray& bytes) {
  Converter conv("UTF-16LE", "CP932");
  if (!conv.ok()) qFatal("iconv has no CP932 converter");

  // Every byte gives at most one UTF-16 unit.
  QString result(bytes.size(), Qt::Uninitialized);
  char16_t* const begin = reinterpret_cast<char16_t*>(result.data());
  char* out = reinterpret_cast<char*>(begin);
  size_t outLeft = static_cast<size_t>(bytes.size()) * 2;
  const char* in = bytes.constData();
  size_t inLeft = static_cast<size_t>(bytes.size());

  auto put = [&](char16_t unit) {
    std::memcpy(out, &unit, 2);
    out += 2;
    outLeft -= 2;
  };
  auto skip = [&](size_t n) {
    in += n;
    inLeft -= n;
  };

  while (inLeft > 0) {
    if (conv.Run(in, inLeft, out, outLeft) == 0) break;
    // Stopped at a byte that glibc's table does not take (EILSEQ) or at a
    // truncated sequence at the end (EINVAL).
    conv.Reset();
    const auto b = static_cast<unsigned char>(*in);
    bool mapped = false;
    for (const SingleByte& s : kWindowsSingleBytes) {
      if (s.byte == b) {
        put(s.unit);
        skip(1);
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    put(kReplacement);
    // A lead byte with a byte of the trail range is one unknown character;
    // otherwise the next byte starts afresh (so a CR after a lead byte stays).
    if (IsLeadByte(b) && inLeft >= 2 && IsTrailByte(static_cast<unsigned char>(in[1])))
      skip(2);
    else
      skip(1);
  }
  result.truncate(reinterpret_cast<char16_t*>(out) - begin);
  return result;
}

QByteArray EncodeCp932(const QString& text) {
  Converter conv("CP932", "UTF-16LE");
  if (!conv.ok()) qFatal("iconv has no CP932 converter");

  QByteArray result;
  result.reserve(text.size() * 2);
  char buffer[256];
  const char* in = reinterpret_cast<const char*>(text.utf16());
  size_t inLeft = static_cast<size_t>(text.size()) * 2;

  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const int err = conv.Run(in, inLeft, out, outLeft);
    result.append(buffer, out - buffer);
    if (err == 0 || err == E2BIG) continue;
    conv.Reset();
    char16_t unit;
    std::memcpy(&unit, in, 2);
    size_t width = 2;
    char byte = '?';
    for (const SingleByte& s : kWindowsSingleBytes) {
      if (s.unit == unit) byte = static_cast<char>(s.byte);
    }
    // A surrogate pair (or a truncated one) is one character.
    if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
      char16_t low;
      std::memcpy(&low, in + 2, 2);
      if (QChar::isLowSurrogate(low)) width = 4;
    }
    result.append(byte);
    in += width;
    inLeft -= width;
  }
  return result;
}

LineReader::LineReader(QString text) : text_(std::move(text)) {}

bool LineReader::AtEnd() const { return pos_ >= text_.size(); }

QString LineReader::ReadLine() {
  if (AtEnd()) return QString();
  ++lines_;
  const qsizetype cr = text_.indexOf(QLatin1Char('\r'), pos_);
  if (cr < 0) {
    QString line = text_.mid(pos_);
    pos_ = text_.size();
    return line;
  }
  QString line = text_.mid(pos_, cr - pos_);
  pos_ = cr + 1;
  if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\n')) ++pos_;
  return line;
}

}  // namespace korimax
