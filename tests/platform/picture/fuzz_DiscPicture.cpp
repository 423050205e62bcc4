// libFuzzer: any bytes as a disc picture named .JPG, loaded as the viewers
// load it (the JPEG path first, Qt's readers after it).
#include "platform/disc/DiscFileSystem.h"
#include "platform/picture/FilePictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korimax;
  static int argc = 1;
  static char name[] = "fuzz_DiscPicture";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QImageReader::setAllocationLimit(64);
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  static QTemporaryDir scratch;
  static DiscFileSystem files(DriveLayout{scratch.path().toStdString(), QLatin1Char('Q'), {}});
  static FilePictures pictures(files);

  QFile file(scratch.filePath(QStringLiteral("P.JPG")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  if (const auto image = pictures.Load(QStringLiteral("Q:\\P.JPG"))) {
    if (image->isNull() || image->width() <= 0 || image->height() <= 0) std::abort();
  }
  return 0;
}
