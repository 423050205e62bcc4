#include "platform/picture/FilePictures.h"

#include "platform/Job.h"
#include "platform/RegularFile.h"
#include "platform/picture/LibJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>

namespace korimax {

namespace {

// JPEG files, most of the galleries' pictures, are decoded with libjpeg-turbo
// straight into the image's pixels: Qt's JPEG reader costs half as much again
// for the small thumbnails. Anything this path does not take (CMYK, a
// damaged file, a missing library) goes to Qt's readers, which give the
// final answer. Measured by bench_GalleryViewers (docs/PERFORMANCE.md).
struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg hands back its address
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool overScanned = false;
  char firstProblem[JMSG_LENGTH_MAX] = {};  // libjpeg's first warning or error
};

JpegErrors& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

void Remember(j_common_ptr info) {
  JpegErrors& errors = ErrorsOf(info);
  if (errors.firstProblem[0] == '\0') info->err->format_message(info, errors.firstProblem);
}

[[noreturn]] void JumpOnError(j_common_ptr info) {
  Remember(info);
  std::longjmp(ErrorsOf(info).jump, 1);
}

// Warnings (level -1: a file cut short, corrupt data that was patched over)
// do not stop the picture; they are kept for the disc check.
void KeepWarning(j_common_ptr info, int level) {
  if (level < 0) Remember(info);
}

// A progressive file may repeat its scans without end, each a pass over the
// whole picture: past the limit the decoding stops.
void CountScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
  ErrorsOf(info).overScanned = true;
  std::longjmp(ErrorsOf(info).jump, 1);
}

// The setjmp functions keep only trivial objects of their own, so that a jump
// back skips no destructor.
bool ReadJpegHeader(const LibJpeg& jpeg, jpeg_decompress_struct* info, const QByteArray& bytes,
                    JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg.jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof *info);
  info->progress = &errors->progress;
  jpeg.jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                    static_cast<unsigned long>(bytes.size()));
  if (jpeg.jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  info->out_color_space = JCS_EXT_BGRX;  // QImage::Format_RGB32 in memory
#else
  info->out_color_space = JCS_EXT_XRGB;
#endif
  return true;
}

bool DecompressJpeg(const LibJpeg& jpeg, jpeg_decompress_struct* info, uchar* bits, qsizetype stride,
                    JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  if (!jpeg.jpeg_start_decompress(info)) return false;
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = bits + qsizetype(info->output_scanline) * stride;
    if (jpeg.jpeg_read_scanlines(info, &row, 1) != 1) return false;
  }
  jpeg.jpeg_finish_decompress(info);
  return true;
}

struct JpegDecode {
  std::optional<QImage> image;
  bool refused = false;  // too much work: no other reader may try it either
  QString problem;       // libjpeg's first warning or error, or the scan limit
};

JpegDecode DecodeJpegFully(const QByteArray& bytes) {
  JpegDecode result;
  const LibJpeg* jpeg = LoadLibJpeg();
  if (jpeg == nullptr) return result;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg->jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.emit_message = KeepWarning;
  errors.progress.progress_monitor = CountScans;
  if (ReadJpegHeader(*jpeg, &info, bytes, &errors)) {
    // The same limit as Qt's readers (QImageReader::allocationLimit).
    const qint64 pixelBytes = qint64(info.image_width) * info.image_height * 4;
    if (pixelBytes > 0 && pixelBytes <= qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
      QImage image(int(info.image_width), int(info.image_height), QImage::Format_RGB32);
      if (!image.isNull() && DecompressJpeg(*jpeg, &info, image.bits(), image.bytesPerLine(), &errors))
        result.image = std::move(image);
    } else {
      std::snprintf(errors.firstProblem, sizeof errors.firstProblem, "%ux%u pixels are too many to decode",
                    info.image_width, info.image_height);
    }
  }
  jpeg->jpeg_destroy_decompress(&info);
  if (errors.overScanned) {
    result.image.reset();
    result.refused = true;
    result.problem = QStringLiteral("more than %1 scans").arg(kMaxJpegScans);
  } else {
    result.problem = QString::fromLatin1(errors.firstProblem);
  }
  return result;
}

// Reads up to count bytes at offset into to; the count read, or -1.
using ReadAt = std::function<qsizetype(std::int64_t offset, char* to, qsizetype count)>;

// Uncompressed 24-bit BMP files, the menus' backgrounds, are unpacked here
// into the same image Qt's reader gives (RGB32, its resolution), read a
// block of rows at a time: that reader costs the start-up several times as
// much. Any other kind (a palette, compression, other headers, a short
// file) goes to Qt's readers. Measured by bench_startup_process (docs/PERFORMANCE.md).
std::optional<QImage> DecodeBmp24(const ReadAt& read, std::int64_t fileSize) {
  constexpr qsizetype kHeaders = 14 + 40;  // the file header and BITMAPINFOHEADER
  uchar b[kHeaders];
  if (read(0, reinterpret_cast<char*>(b), kHeaders) != kHeaders) return std::nullopt;
  auto u16 = [&b](int at) { return quint16(b[at] | b[at + 1] << 8); };
  auto u32 = [&b](int at) {
    return quint32(b[at]) | quint32(b[at + 1]) << 8 | quint32(b[at + 2]) << 16 | quint32(b[at + 3]) << 24;
  };
  if (b[0] != 'B' || b[1] != 'M' || u32(14) != 40) return std::nullopt;
  if (u16(26) != 1 || u16(28) != 24 || u32(30) != 0) return std::nullopt;  // one plane, 24 bits, BI_RGB
  const qint64 width = qint32(u32(18));
  const qint64 height = qint32(u32(22));  // negative: rows from the top
  const qint64 rows = height < 0 ? -height : height;
  if (width <= 0 || rows <= 0 || width > 32767 || rows > 32767) return std::nullopt;
  if (width * rows * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024) return std::nullopt;
  const qint64 stride = (width * 3 + 3) & ~qint64(3);
  const qint64 offset = u32(10);
  if (offset < kHeaders || offset > fileSize || fileSize - offset < stride * rows) return std::nullopt;
  QImage image(int(width), int(rows), QImage::Format_RGB32);
  if (image.isNull()) return std::nullopt;
  // Rows in the file's order, a block of about 64 KiB at a time.
  const qint64 perBlock = std::max<qint64>(1, (qint64(64) << 10) / stride);
  QByteArray block(qsizetype(std::min(perBlock, rows) * stride), Qt::Uninitialized);
  for (qint64 first = 0; first < rows; first += perBlock) {
    const qint64 count = std::min(perBlock, rows - first);
    const qsizetype want = qsizetype(count * stride);
    if (read(offset + first * stride, block.data(), want) != want) return std::nullopt;
    for (qint64 k = 0; k < count; ++k) {
      const qint64 fileRow = first + k;
      const auto* in = reinterpret_cast<const uchar*>(block.constData()) + k * stride;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(height < 0 ? fileRow : rows - 1 - fileRow)));
      for (qint64 x = 0; x < width; ++x, in += 3) out[x] = 0xff000000u | in[2] << 16 | in[1] << 8 | in[0];
    }
  }
  const qint32 dpmX = qint32(u32(38)), dpmY = qint32(u32(42));
  if (dpmX > 0) image.setDotsPerMeterX(dpmX);
  if (dpmY > 0) image.setDotsPerMeterY(dpmY);
  return image;
}

bool LooksLikeJpeg(const QByteArray& bytes) {
  return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

bool LooksLikeBmp(const QByteArray& bytes) { return bytes.startsWith("BM"); }

// The kinds decoded here, from bytes in memory; nullopt for any other, or
// when it does not decode (refused: nor may another reader try).
std::optional<QImage> DecodeOwn(const QByteArray& bytes, bool* refused) {
  if (LooksLikeJpeg(bytes)) {
    JpegDecode jpeg = DecodeJpegFully(bytes);
    *refused = jpeg.refused;
    return std::move(jpeg.image);
  }
  if (!LooksLikeBmp(bytes)) return std::nullopt;
  const ReadAt fromMemory = [&bytes](std::int64_t offset, char* to, qsizetype count) -> qsizetype {
    if (offset < 0 || offset > bytes.size()) return -1;
    const qsizetype n = std::min<qsizetype>(count, bytes.size() - qsizetype(offset));
    std::memcpy(to, bytes.constData() + offset, std::size_t(n));
    return n;
  };
  return DecodeBmp24(fromMemory, bytes.size());
}

// Workers beside the calling thread for a page of pictures. Measured by
// bench_GalleryViewers, the index page (docs/PERFORMANCE.md).
constexpr std::size_t kMostHelpers = 5;

}  // namespace

std::optional<QImage> FilePictures::Load(const QString& path) const {
  QBuffer buffer;
  QFile file;
  QIODevice* device = &file;
  const std::filesystem::path inPlace = files_.InPlacePath(path);
  if (!inPlace.empty()) {
    auto opened = RegularFile::Open(inPlace, kMaxPictureFileBytes);
    if (!opened) return std::nullopt;
    // JPEG files are read into memory, BMP files a block at a time; others
    // go to Qt's reader straight from the file.
    const QByteArray head = opened->Peek(3);
    if (LooksLikeJpeg(head)) {
      const auto bytes = opened->ReadAll();
      if (!bytes) return std::nullopt;
      JpegDecode jpeg = DecodeJpegFully(*bytes);
      if (jpeg.image || jpeg.refused) return std::move(jpeg.image);
    } else if (LooksLikeBmp(head)) {
      const RegularFile& bmp = *opened;
      const ReadAt fromFile = [&bmp](std::int64_t offset, char* to, qsizetype count) {
        return bmp.ReadAt(offset, to, count);
      };
      if (auto image = DecodeBmp24(fromFile, opened->Size())) return image;
    }
    if (!file.open(opened->Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return std::nullopt;
  } else {
    // A picture inside a disc image is read through the file system.
    auto bytes = files_.ReadFile(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    bool refused = false;
    if (auto image = DecodeOwn(*bytes, &refused)) return image;
    if (refused) return std::nullopt;
    buffer.setData(std::move(*bytes));
    buffer.open(QIODevice::ReadOnly);
    device = &buffer;
  }
  QImageReader reader(device);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

std::optional<QByteArray> FilePictures::ReadJpeg(const QString& path) const {
  const std::filesystem::path inPlace = files_.InPlacePath(path);
  if (inPlace.empty()) {
    auto bytes = files_.ReadFile(path, kMaxPictureFileBytes);
    if (!bytes || !LooksLikeJpeg(*bytes)) return std::nullopt;
    return bytes;
  }
  auto opened = RegularFile::Open(inPlace, kMaxPictureFileBytes);
  if (!opened || !LooksLikeJpeg(opened->Peek(3))) return std::nullopt;
  return opened->ReadAll();
}

QString JpegProblem(const QByteArray& bytes) {
  if (!LooksLikeJpeg(bytes)) return {};
  if (LoadLibJpeg() == nullptr) return {};
  return DecodeJpegFully(bytes).problem;
}

QString FilePictures::JpegProblemOf(const QString& path) const {
  const auto bytes = ReadJpeg(path);
  return bytes ? JpegProblem(*bytes) : QString();
}

std::vector<std::optional<QImage>> FilePictures::LoadAll(const QStringList& paths) const {
  const std::size_t count = std::size_t(paths.size());
  std::vector<std::optional<QImage>> pictures(count);
  std::vector<QByteArray> jpegs(count);
  std::vector<char> refused(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (auto bytes = ReadJpeg(paths[qsizetype(i)])) jpegs[i] = std::move(*bytes);
  }

  // Each worker, and this thread, takes the next picture until none is left;
  // a helper is started only where the pool has a thread free at once, so a
  // busy pool leaves the work here instead of making it wait.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      if (jpegs[i].isEmpty()) continue;
      JpegDecode jpeg = DecodeJpegFully(jpegs[i]);
      pictures[i] = std::move(jpeg.image);
      refused[i] = jpeg.refused;
    }
  };
  // A few helpers: each start costs this thread a wake-up.
  const std::size_t helpers = std::min<std::size_t>(
      {count > 0 ? count - 1 : 0, std::size_t(std::max(1, QThread::idealThreadCount()) - 1), kMostHelpers});
  std::vector<std::shared_ptr<Job>> started;
  for (std::size_t h = 0; h < helpers; ++h) {
    auto job = Job::Create();
    if (!job->TryStart([&work](Job&) { work(); })) break;
    started.push_back(std::move(job));
  }
  work();
  for (const auto& job : started) job->Wait(-1);

  // What was no JPEG, or did not decode here, goes the single way, whose
  // readers give the final answer.
  for (std::size_t i = 0; i < count; ++i) {
    if (!pictures[i] && !refused[i]) pictures[i] = Load(paths[qsizetype(i)]);
  }
  return pictures;
}

}  // namespace korimax
