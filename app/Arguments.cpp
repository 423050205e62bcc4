#include "app/Arguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace korimax {

namespace {

Arguments Only(Arguments::Action action) {
  Arguments only;
  only.action = action;
  return only;
}

Arguments Failed(bool check, const QString& message, bool toolkitMayTake = false) {
  Arguments failed = Only(Arguments::Action::Error);
  failed.check = check;
  failed.message = message;
  failed.toolkitMayTake = toolkitMayTake;
  return failed;
}

// The option an argument names ("--lang=en", "-lang" → "lang"); empty for a
// disc or "--".
QString OptionName(const QString& argument) {
  if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')) || argument == QStringLiteral("--"))
    return QString();
  const qsizetype dashes = argument.startsWith(QStringLiteral("--")) ? 2 : 1;
  return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// The parser's failure in the program's own words. Only the last argument can
// lack its value ("--lang" followed by "--" takes "--" as the value, which
// the caller refuses); any other failure is a value given to a plain switch.
QString ParseFailure(const QCommandLineParser& parser, const QStringList& options,
                     const QStringList& valued) {
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().first();
    for (const QString& argument : options)
      if (OptionName(argument) == name) return QStringLiteral("unknown option: %1").arg(argument);
    return QStringLiteral("unknown option: %1").arg(name);
  }
  if (!options.isEmpty() && valued.contains(OptionName(options.last())) &&
      !options.last().contains(QLatin1Char('=')))
    return OptionName(options.last()) == QStringLiteral("lang") ? QStringLiteral("--lang needs en or ja")
                                                                : QStringLiteral("--dat needs a file");
  for (const QString& argument : options)
    if (argument.contains(QLatin1Char('=')) && !OptionName(argument).isEmpty() &&
        !valued.contains(OptionName(argument)))
      return QStringLiteral("%1 takes no value").arg(argument.section(QLatin1Char('='), 0, 0));
  return parser.errorText();
}

}  // namespace

Arguments ReadArguments(const QStringList& arguments) {
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("en|ja"));
  const QCommandLineOption check(QStringLiteral("check"));
  const QCommandLineOption json(QStringLiteral("json"));
  const QCommandLineOption dat(QStringLiteral("dat"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption sample(QStringLiteral("sample"));
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  parser.addOptions({help, version, lang, check, json, dat, sample});
  // The parser takes its first argument for the program's name.
  const bool parsed = parser.parse(QStringList{QStringLiteral("korimax-menu")} + arguments);

  if (parser.isSet(help)) return Only(Arguments::Action::Help);
  if (parser.isSet(version)) return Only(Arguments::Action::Version);
  const bool checking = parser.isSet(check);
  const qsizetype end = arguments.indexOf(QStringLiteral("--"));
  const QStringList options = end < 0 ? arguments : arguments.first(end);
  if (!parsed)
    return Failed(checking, ParseFailure(parser, options, {QStringLiteral("lang"), QStringLiteral("dat")}),
                  !parser.unknownOptionNames().isEmpty());

  Arguments read;
  read.check = checking;
  if (parser.isSet(lang)) {
    read.language = parser.value(lang);
    if (read.language == QStringLiteral("--"))
      return Failed(checking, QStringLiteral("--lang needs en or ja"));
    if (read.language != QStringLiteral("en") && read.language != QStringLiteral("ja"))
      return Failed(checking, QStringLiteral("--lang takes en or ja, not: %1").arg(read.language));
  }
  const QStringList discs = parser.positionalArguments();
  // "-platform xcb" leaves "xcb" behind, to the parser a second disc.
  if (discs.size() > 1) return Failed(checking, QStringLiteral("more than one disc folder given"), true);
  read.disc = discs.value(0);
  read.sample = parser.isSet(sample);
  if (read.sample && !read.disc.isEmpty())
    return Failed(checking, QStringLiteral("--sample takes no disc folder"));
  if (!checking) {
    if (parser.isSet(json)) return Failed(false, QStringLiteral("--json goes with --check"));
    if (parser.isSet(dat)) return Failed(false, QStringLiteral("--dat goes with --check"));
    read.action = Arguments::Action::Run;
    return read;
  }
  if (read.disc.isEmpty() && !read.sample)
    return Failed(true, QStringLiteral("--check needs a disc folder or image"));
  read.json = parser.isSet(json);
  if (parser.isSet(dat)) {
    read.dat = parser.value(dat);
    if (read.dat.isEmpty() || read.dat == QStringLiteral("--"))
      return Failed(true, QStringLiteral("--dat needs a file"));
  }
  read.action = Arguments::Action::Check;
  return read;
}

QString UsageText() {
  return QStringLiteral(
      "Usage: korimax-menu [DISC_FOLDER | DISC_IMAGE] [--lang en|ja]\n"
      "       korimax-menu --check [--json] [--dat FILE.dat] [--lang en|ja] DISC_FOLDER|DISC_IMAGE\n"
      "Shows the start-up menu of the KORIMAX CD-ROM, October 2003, DISC1.\n"
      "\n"
      "DISC_FOLDER is the disc's top folder (the one that holds MENU/TOP.bmp): the\n"
      "mounted disc or a copy of it. Without it the menu takes the folder of the\n"
      "program when it holds the disc, else the one disc found in or directly below\n"
      "/media/$USER, /run/media/$USER, /media and /mnt, and else asks for the folder.\n"
      "DISC_IMAGE is a CD image of the disc (.iso, .bin, .cue, .ccd, .mds, .mdf, .nrg, .chd),\n"
      "read where it lies without mounting; files handed to other programs are\n"
      "copied out once into ~/.cache/korimax-menu.\n"
      "Options may come in any order, before or after the disc; \"--\" ends them\n"
      "(a disc whose name begins with \"-\" is given after it).\n"
      "\n"
      "      --check    read everything the menu would read from the disc and list\n"
      "                 its defects, without a window (--json: as JSON); status 0\n"
      "                 when the disc is whole, 1 with defects, 2 when it cannot check\n"
      "      --dat FILE  with --check on an image: also compare the image's files\n"
      "                 with a preservation DAT (Logiqx XML, as Redump publishes it)\n"
      "                 and name its game, or the files that differ (status 1)\n"
      "  -h, --help     show this help and end\n"
      "      --version  show the version and end\n"
      "      --lang en  add English beside the Japanese (tooltips, message boxes,\n"
      "                 accessible descriptions, the checker's report); the default\n"
      "                 outside a Japanese locale\n"
      "      --lang ja  the Japanese alone; the default in a Japanese locale\n"
      "      --sample   the sample disc that comes with the program, to try it at\n"
      "                 once (also with --check)\n");
}

QString VersionText() { return QStringLiteral("korimax-menu " KORIMAX_VERSION "\n"); }

}  // namespace korimax
