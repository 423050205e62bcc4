#include "app/Arguments.h"

namespace korimax {

Arguments ReadArguments(const QStringList& arguments) {
  const qsizetype end = arguments.indexOf(QStringLiteral("--"));
  const QStringList options = end < 0 ? arguments : arguments.first(end);
  if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h")))
    return {Arguments::Action::Help, {}, {}, {}};
  if (options.contains(QStringLiteral("--version"))) return {Arguments::Action::Version, {}, {}, {}};

  QStringList folders;
  QString language;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (i == end) continue;
    if ((end < 0 || i < end) &&
        (argument == QStringLiteral("--lang") || argument.startsWith(QStringLiteral("--lang=")))) {
      if (argument == QStringLiteral("--lang")) {
        if (i + 1 >= arguments.size() || i + 1 == end)
          return {Arguments::Action::Error, {}, {}, QStringLiteral("--lang needs en or ja")};
        language = arguments[++i];
      } else {
        language = argument.mid(7);
      }
      if (language != QStringLiteral("en") && language != QStringLiteral("ja"))
        return {
            Arguments::Action::Error, {}, {}, QStringLiteral("--lang takes en or ja, not: %1").arg(language)};
      continue;
    }
    if ((end < 0 || i < end) && argument.startsWith(QLatin1Char('-')) && argument != QStringLiteral("-"))
      return {Arguments::Action::Error, {}, {}, QStringLiteral("unknown option: %1").arg(argument)};
    folders << argument;
  }
  if (folders.size() > 1)
    return {Arguments::Action::Error, {}, {}, QStringLiteral("more than one disc folder given")};
  return {Arguments::Action::Run, folders.value(0), language, {}};
}

QString UsageText() {
  return QStringLiteral(
      "Usage: korimax-menu [DISC_FOLDER | DISC_IMAGE] [--lang en|ja]\n"
      "       korimax-menu --check DISC_FOLDER|DISC_IMAGE [--json]\n"
      "Shows the start-up menu of the KORIMAX CD-ROM, October 2003, DISC1.\n"
      "\n"
      "DISC_FOLDER is the disc's top folder (the one that holds MENU/TOP.bmp): the\n"
      "mounted disc or a copy of it. Without it the menu takes the folder of the\n"
      "program when it holds the disc, else the one disc found in or directly below\n"
      "/media/$USER, /run/media/$USER, /media and /mnt, and else asks for the folder.\n"
      "DISC_IMAGE is a CD image of the disc (.iso, or the .cue of a .bin/.cue pair),\n"
      "read where it lies without mounting; files handed to other programs are\n"
      "copied out once into ~/.cache/korimax-menu.\n"
      "\n"
      "      --check    read everything the menu would read from the disc and list\n"
      "                 its defects, without a window (--json: as JSON); status 0\n"
      "                 when the disc is whole, 1 with defects, 2 when it cannot check\n"
      "  -h, --help     show this help and end\n"
      "      --version  show the version and end\n"
      "      --lang en  add English beside the Japanese (tooltips, message boxes,\n"
      "                 accessible descriptions); the default outside a Japanese locale\n"
      "      --lang ja  the Japanese alone; the default in a Japanese locale\n");
}

QString VersionText() { return QStringLiteral("korimax-menu " KORIMAX_VERSION "\n"); }

}  // namespace korimax
