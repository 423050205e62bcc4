// Writes the program icon as PNG files for the desktop's icon theme:
//   korimax-mkicons <dir>   ->  <dir>/48/korimax-menu.png, 32/..., 16/...
#include "resources/Bitmaps.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: korimax-mkicons <dir>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (int size : {48, 32, 16}) {
    const QString sub = QString::number(size);
    if (!out.mkpath(sub) ||
        !korimax::ProgramIconImage(size).save(out.filePath(sub + "/korimax-menu.png"), "PNG")) {
      std::fprintf(stderr, "korimax-mkicons: cannot write %s\n", qPrintable(out.filePath(sub)));
      return 1;
    }
  }
  return 0;
}
