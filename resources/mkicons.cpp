// Writes the program icon as PNG files for the desktop's icon theme:
//   korimax-mkicons <dir> <size>...   ->  <dir>/<size>/korimax-menu.png
#include "resources/Faces.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: korimax-mkicons <dir> <size>...\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (int i = 2; i < argc; ++i) {
    bool number = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
    const QString sub = QString::number(size);
    if (!number || size < 16 || size > 1024 || !out.mkpath(sub) ||
        !korimax::ProgramIconImage(size).save(out.filePath(sub + "/korimax-menu.png"), "PNG")) {
      std::fprintf(stderr, "korimax-mkicons: cannot write the %s px icon in %s\n", argv[i],
                   qPrintable(out.path()));
      return 1;
    }
  }
  return 0;
}
