#include "platform/FilePictures.h"

#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

namespace korimax {

namespace {

// JPEG files, most of the galleries' pictures, are decoded with libjpeg-turbo
// straight into the image's pixels: Qt's JPEG reader costs half as much again
// for the small thumbnails. Anything this path does not take (CMYK, a
// damaged file) goes to Qt's readers, which give the final answer.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// The setjmp functions keep only trivial objects of their own, so that a jump
// back skips no destructor.
bool ReadJpegHeader(jpeg_decompress_struct* info, const QByteArray& bytes, JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  info->out_color_space = JCS_EXT_BGRX;  // QImage::Format_RGB32 in memory
#else
  info->out_color_space = JCS_EXT_XRGB;
#endif
  return true;
}

bool DecompressJpeg(jpeg_decompress_struct* info, uchar* bits, qsizetype stride, JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  if (!jpeg_start_decompress(info)) return false;
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = bits + qsizetype(info->output_scanline) * stride;
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(info);
  return true;
}

std::optional<QImage> DecodeJpeg(const QByteArray& bytes) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.emit_message = IgnoreMessage;
  jpeg_create_decompress(&info);
  std::optional<QImage> result;
  if (ReadJpegHeader(&info, bytes, &errors)) {
    // The same limit as Qt's readers (QImageReader::allocationLimit).
    const qint64 pixelBytes = qint64(info.image_width) * info.image_height * 4;
    if (pixelBytes > 0 && pixelBytes <= qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
      QImage image(int(info.image_width), int(info.image_height), QImage::Format_RGB32);
      if (!image.isNull() && DecompressJpeg(&info, image.bits(), image.bytesPerLine(), &errors))
        result = std::move(image);
    }
  }
  jpeg_destroy_decompress(&info);
  return result;
}

bool LooksLikeJpeg(const QByteArray& bytes) {
  return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

}  // namespace

std::optional<QImage> FilePictures::Load(const QString& path) const {
  QBuffer buffer;
  QFile file;
  QIODevice* device = &file;
  const std::filesystem::path inPlace = files_.InPlacePath(path);
  if (!inPlace.empty()) {
    auto opened = RegularFile::Open(inPlace, kMaxPictureFileBytes);
    if (!opened) return std::nullopt;
    // Only JPEG files are read into memory; the large BMP backgrounds go to
    // Qt's reader straight from the file, without a second copy of their bytes.
    if (LooksLikeJpeg(opened->Peek(3))) {
      const auto bytes = opened->ReadAll();
      if (!bytes) return std::nullopt;
      if (auto image = DecodeJpeg(*bytes)) return image;
    }
    if (!file.open(opened->Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return std::nullopt;
  } else {
    // A picture inside a disc image is read through the file system.
    auto bytes = files_.ReadFile(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    if (LooksLikeJpeg(*bytes)) {
      if (auto image = DecodeJpeg(*bytes)) return image;
    }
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

}  // namespace korimax
