// mkdisc <committed disc folder> <output folder>
// Makes the sample disc: a fresh copy of the committed files, then the files
// each subsystem generates. The output folder is replaced only when it is
// empty or an earlier run made it (it holds the marker file).
#include "tools/mkdisc/SubsystemPictures.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>

namespace {

const QString kMarker = QStringLiteral(".korimax-sample-disc");

void Check(bool ok, const QString& what) {
  if (!ok) throw std::runtime_error(what.toStdString());
}

void CleanOutput(const QDir& out) {
  if (!out.exists()) return;
  const bool empty = out.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  Check(empty || out.exists(kMarker),
        "refusing to replace " + out.path() + ": it is not a sample disc made by mkdisc");
  Check(QDir(out).removeRecursively(), "cannot remove the old " + out.path());
}

void CopyTree(const QDir& from, const QDir& to) {
  Check(QDir().mkpath(to.path()), "cannot make " + to.path());
  QDirIterator it(from.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to.filePath(from.relativeFilePath(source));
    Check(QDir().mkpath(QFileInfo(target).absolutePath()), "cannot make the folder of " + target);
    Check(QFile::copy(source, target), "cannot copy " + source);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdisc <committed disc folder> <output folder>\n");
    return 2;
  }
  const QDir source(QString::fromLocal8Bit(argv[1]));
  const QDir out(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
  try {
    Check(source.exists(), "no folder " + source.path());
    CleanOutput(out);
    CopyTree(source, out);
    korimax::mkdisc::MakeMenuPictures(out);
    korimax::mkdisc::MakeCatalogPictures(out);
    korimax::mkdisc::MakeGalleryPictures(out);
    korimax::mkdisc::MakeBookPictures(out);
    QFile marker(out.filePath(kMarker));
    Check(marker.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the marker");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkdisc: %s\n", e.what());
    return 1;
  }
  return 0;
}
