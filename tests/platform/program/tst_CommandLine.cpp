// Reading Windows command lines and deciding what the host does with them:
// every form the menu builds, and names that try to smuggle in a command.
#include "platform/program/CommandLine.h"

#include <QSet>
#include <QTest>

using namespace korimax;

namespace {

// The programs that exist on the test host (compared without regard to case).
QSet<QString> gPrograms;

// Looks the path up in upper case, the way SetPrograms stored it, so Q:\A\go.bat is found when
// Q:\A\GO.BAT was set. SplitProgram and DecideStart are handed this lookup in place of a real
// disk.
bool ProgramExists(const QString& path) { return gPrograms.contains(path.toUpper()); }

// Replaces the whole set. The set outlives a single row, so a test calls this before it asks for a
// decision; otherwise the programs of the row before would still exist.
void SetPrograms(const QStringList& programs) {
  gPrograms.clear();
  for (const QString& p : programs) gPrograms.insert(p.toUpper());
}

// Turns a decision into one text, so a row can state the kind and its fields together and a failed
// compare shows both. The reason inside a NotStarted is dropped here; notStartedHasOneLineReason
// looks at it instead.
QString Describe(const StartDecision& d) {
  if (auto* f = std::get_if<OpenFolder>(&d)) return u"OpenFolder["_qs + f->folder + u"]"_qs;
  if (auto* u = std::get_if<Unpack>(&d))
    return u"Unpack["_qs + u->archive + u"] to ["_qs + u->destination + u"]"_qs;
  // The bar only joins the arguments for show: an argument that is itself a bar appears as three
  // bars in a row, and an empty one in the middle as two bars with nothing between them.
  if (auto* r = std::get_if<RunProgram>(&d))
    return u"RunProgram["_qs + r->program + u"]("_qs + r->arguments.join(u"|"_qs) + u")"_qs;
  return u"NotStarted"_qs;
}

// The blank in the folder name matters: a path below this folder falls apart at the blank in
// SplitArguments unless it is quoted.
const QString kDesk = u"Z:\\home\\a b\\Desktop"_qs;

}  // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row. Column names and types must match the QFETCH
// lines of that slot, or the test aborts.
class tst_CommandLine : public QObject {
  Q_OBJECT

 private slots:
  void splitProgram_data();
  void splitProgram();
  void splitArguments_data();
  void splitArguments();
  void explorerFolder_data();
  void explorerFolder();
  void decideStart_data();
  void decideStart();
  void notStartedHasOneLineReason();
  void readUnlhaCommand_data();
  void readUnlhaCommand();
};

void tst_CommandLine::splitProgram_data() {
  QTest::addColumn<QStringList>("programs");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("program");  // "-" for none
  QTest::addColumn<QString>("rest");

  // The path is what stands between the quotes. The blanks after it are dropped, but the quotes in
  // the rest stay, because SplitArguments still needs them for grouping.
  QTest::newRow("quoted path with blanks")
      << QStringList{} << u"\"Z:\\a b\\x.exe\"  -q \"y\""_qs << u"Z:\\a b\\x.exe"_qs << u"-q \"y\""_qs;
  QTest::newRow("quote not closed") << QStringList{} << u"\"Z:\\a b\\x.exe"_qs << u"Z:\\a b\\x.exe"_qs
                                    << QString();
  // An unquoted line is tried prefix by prefix, cut at its blanks: Z:\home\a is not in the set, so
  // the search goes on to the whole line.
  QTest::newRow("unquoted, only the full path exists")
      << QStringList{u"Z:\\home\\a b\\setup.exe"_qs} << u"Z:\\home\\a b\\setup.exe"_qs
      << u"Z:\\home\\a b\\setup.exe"_qs << QString();
  // Both programs exist, but Z:\a is tried first and ends the search. The longer path is never
  // reached, and its second half becomes the rest.
  QTest::newRow("unquoted, shortest existing prefix wins")
      << QStringList{u"Z:\\a"_qs, u"Z:\\a b\\c.exe"_qs} << u"Z:\\a b\\c.exe x"_qs << u"Z:\\a"_qs
      << u"b\\c.exe x"_qs;
  // Z:\home\a has no extension, so Z:\home\a.exe is tried before the next longer prefix. The
  // program comes back with the .exe that the line did not have.
  QTest::newRow("unquoted, .exe tried after a name without extension")
      << QStringList{u"Z:\\home\\a.exe"_qs} << u"Z:\\home\\a b\\setup.exe"_qs << u"Z:\\home\\a.exe"_qs
      << u"b\\setup.exe"_qs;
  // Z:\a.b already counts as having an extension, so the existing Z:\a.b.exe is passed over and
  // the next prefix, Z:\a.b c.exe, is taken.
  QTest::newRow("no .exe after a name with an extension")
      << QStringList{u"Z:\\a.b.exe"_qs, u"Z:\\a.b c.exe"_qs} << u"Z:\\a.b c.exe"_qs << u"Z:\\a.b c.exe"_qs
      << QString();
  // The first word is returned even though no such program exists. A result from SplitProgram is
  // therefore no proof of existence; whoever starts the program has to ask for that separately.
  QTest::newRow("nothing exists: first word")
      << QStringList{} << u"  Q:\\X.EXE  -a b"_qs << u"Q:\\X.EXE"_qs << u"-a b"_qs;
  QTest::newRow("blank line") << QStringList{} << u"   "_qs << u"-"_qs << QString();
  // An empty quoted path is no program, and the x behind it does not move up to take its place.
  QTest::newRow("empty quotes") << QStringList{} << u"\"\" x"_qs << u"-"_qs << QString();
}

void tst_CommandLine::splitProgram() {
  QFETCH(QStringList, programs);
  QFETCH(QString, line);
  QFETCH(QString, program);
  QFETCH(QString, rest);
  SetPrograms(programs);
  const auto split = SplitProgram(line, ProgramExists);
  // Rows without a program must leave here, since there is no value to read the two fields from.
  if (program == u"-"_qs) {
    QVERIFY(!split);
    return;
  }
  // QVERIFY returns from the slot when it fails, so the two lines below read the value only when
  // there is one.
  QVERIFY(split);
  QCOMPARE(split->program, program);
  QCOMPARE(split->rest, rest);
}

void tst_CommandLine::splitArguments_data() {
  QTest::addColumn<QString>("rest");
  QTest::addColumn<QStringList>("arguments");

  // Tabs separate like blanks, and a run of them, or blanks at either end, makes no empty
  // argument.
  QTest::newRow("blanks separate") << u"  a  b\tc "_qs << QStringList{"a", "b", "c"};
  QTest::newRow("quotes group and are removed") << u"\"a b\" c"_qs << QStringList{"a b", "c"};
  // A quote may open in the middle of a word. It only switches the grouping on and off, so -d and
  // the quoted path form one argument with the blank kept and the quotes gone.
  QTest::newRow("quotes inside a word") << u"-d\"Z:\\a b\\\" x"_qs << QStringList{"-dZ:\\a b\\", "x"};
  QTest::newRow("backslash before a quote is ordinary") << u"\"a\\\" \"b\""_qs << QStringList{"a\\", "b"};
  // Quotes alone are enough to make an argument, so the count stays three. Blanks alone are not,
  // as the last row shows.
  QTest::newRow("empty quotes are an empty argument") << u"a \"\" b"_qs << QStringList{"a", "", "b"};
  QTest::newRow("unclosed quote runs to the end") << u"a \"b c"_qs << QStringList{"a", "b c"};
  QTest::newRow("nothing") << u"   "_qs << QStringList{};
}

void tst_CommandLine::splitArguments() {
  QFETCH(QString, rest);
  QFETCH(QStringList, arguments);
  // Comparing the lists whole checks the number and order of the arguments as well as their text.
  QCOMPARE(SplitArguments(rest), arguments);
}

void tst_CommandLine::explorerFolder_data() {
  QTest::addColumn<QString>("rest");
  QTest::addColumn<QString>("folder");  // "-" for none

  QTest::newRow("comma form") << u",Q:\\FREE\\NET\\tool"_qs << u"Q:\\FREE\\NET\\tool"_qs;
  // The quotes come off and the blank inside them stays, so the result is a plain path.
  QTest::newRow("/e, form with a blank and quotes")
      << u"/e, \"Z:\\home\\a b\\Desktop\\KORIMX\\200310\\FREE\\clock\""_qs
      << u"Z:\\home\\a b\\Desktop\\KORIMX\\200310\\FREE\\clock"_qs;
  // The switch is read without regard to case, and the blanks around the folder go. The final
  // backslash must stay, because Z: without it would not name the root.
  QTest::newRow("/E, in capitals, drive root") << u"  /E, Z:\\ "_qs << u"Z:\\"_qs;
  // Two blanks in a row survive, so the folder has to be taken from the text itself; splitting it
  // into arguments and joining them again would lose one.
  QTest::newRow("inner blanks kept, unquoted") << u"/e, Z:\\a  b\\c"_qs << u"Z:\\a  b\\c"_qs;
  // A bare path is refused: the comma is what marks the folder in both accepted forms.
  QTest::newRow("neither form") << u"Q:\\ICON"_qs << u"-"_qs;
}

void tst_CommandLine::explorerFolder() {
  QFETCH(QString, rest);
  QFETCH(QString, folder);
  const auto found = ExplorerFolder(rest);
  if (folder == u"-"_qs)
    QVERIFY(!found);
  else
    QCOMPARE(found, std::optional<QString>(folder));
}

void tst_CommandLine::decideStart_data() {
  QTest::addColumn<QStringList>("programs");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("decision");

  const QString free = kDesk + u"\\KORIMX\\200310\\FREE\\"_qs;
  // No program exists in this row. Explorer is recognised by its name, and the existence check
  // does not stop it.
  QTest::newRow("EXPLORER.EXE , on a disc folder")
      << QStringList{} << u"EXPLORER.EXE ,"_qs + u"Q:\\FREE\\NET\\"_qs + u"tool"_qs
      << u"OpenFolder[Q:\\FREE\\NET\\tool]"_qs;
  QTest::newRow("Explorer.exe /e, quoted desktop folder with a blank")
      << QStringList{} << u"Explorer.exe /e, \""_qs + free + u"clock\""_qs
      << u"OpenFolder["_qs + free + u"clock]"_qs;
  QTest::newRow("Explorer.exe /e, the Windows drive's root")
      << QStringList{} << u"Explorer.exe /e, Z:\\"_qs << u"OpenFolder[Z:\\]"_qs;
  // Only the file name counts for Explorer, so a folder in front of it and lower case make no
  // difference.
  QTest::newRow("explorer in any case, with a path")
      << QStringList{} << u"C:\\WINDOWS\\explorer.exe ,Q:\\ICON"_qs << u"OpenFolder[Q:\\ICON]"_qs;
  // The backslash before the closing quote is an ordinary character. Read as an escape, it would
  // keep the quote open and draw the archive's path into the destination.
  QTest::newRow("unpacking program, quoted destination keeps its final backslash")
      << QStringList{u"Q:\\LHASA017\\LHASA.EXE"_qs}
      << u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d\""_qs + free +
             u"viewer\\\" \"Q:\\FREE\\GRAPH\\viewer.zip\""_qs
      << u"Unpack[Q:\\FREE\\GRAPH\\viewer.zip] to ["_qs + free + u"viewer\\]"_qs;
  // The destination is handed on as written: no backslash is added here, just as none is removed
  // in the row above.
  QTest::newRow("unpacking program, quoted destination without backslash")
      << QStringList{u"Q:\\LHASA017\\LHASA.EXE"_qs}
      << u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d\""_qs + free +
             u"viewer\" \"Q:\\FREE\\GRAPH\\viewer.zip\""_qs
      << u"Unpack[Q:\\FREE\\GRAPH\\viewer.zip] to ["_qs + free + u"viewer]"_qs;
  // The set is empty and the name is in lower case, yet the line is still understood. The
  // unpacking program is never run, so it need not exist.
  QTest::newRow("unpacking program, unquoted, missing on the disc copy")
      << QStringList{} << u"q:\\lhasa017\\lhasa.exe -a- -s- -e- -dZ:\\x\\v Q:\\FREE\\v.zip"_qs
      << u"Unpack[Q:\\FREE\\v.zip] to [Z:\\x\\v]"_qs;
  // Destination and archive are both required. With either one missing there is no default to fall
  // back on, and nothing starts.
  QTest::newRow("unpacking program without -d")
      << QStringList{} << u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- Q:\\FREE\\v.zip"_qs << u"NotStarted"_qs;
  QTest::newRow("unpacking program without archive")
      << QStringList{} << u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -dZ:\\x\\v"_qs << u"NotStarted"_qs;
  QTest::newRow("run-time library set-up") << QStringList{u"Q:\\DLL\\DLL.EXE"_qs} << u"Q:\\DLL\\DLL.EXE"_qs
                                           << u"RunProgram[Q:\\DLL\\DLL.EXE]()"_qs;
  const QString tool = kDesk + u"\\KORIMX\\200310\\HIGH\\tool\\tool.exe"_qs;
  QTest::newRow("quoted copy of a DOS program")
      << QStringList{tool} << u"\""_qs + tool + u"\""_qs << u"RunProgram["_qs + tool + u"]()"_qs;
  QTest::newRow("unquoted program path with a blank")
      << QStringList{u"Z:\\home\\a b\\setup.exe"_qs} << u"Z:\\home\\a b\\setup.exe"_qs
      << u"RunProgram[Z:\\home\\a b\\setup.exe]()"_qs;
  // The program keeps the spelling of the line, q:\setup\setup.exe, although the set holds it in
  // capitals. Existence is looked up without case, but the name is not rewritten.
  QTest::newRow("arguments split") << QStringList{u"Q:\\SETUP\\SETUP.EXE"_qs}
                                   << u"q:\\setup\\setup.exe /s \"a b\" c\\"_qs
                                   << u"RunProgram[q:\\setup\\setup.exe](/s|a b|c\\)"_qs;
  QTest::newRow(".COM and .BAT run") << QStringList{u"Q:\\A\\GO.BAT"_qs} << u"Q:\\A\\go.bat x"_qs
                                     << u"RunProgram[Q:\\A\\go.bat](x)"_qs;
  QTest::newRow("program that does not exist")
      << QStringList{} << u"Q:\\SETUP\\SETUP.EXE"_qs << u"NotStarted"_qs;
  // The file exists, so it is the extension that rules it out; existing is not enough to be run.
  QTest::newRow("not a Windows program")
      << QStringList{u"Q:\\Readme.txt"_qs} << u"Q:\\Readme.txt"_qs << u"NotStarted"_qs;
  QTest::newRow("empty line") << QStringList{} << QString() << u"NotStarted"_qs;

  // Names a catalog controls: the meant program or nothing, the text as data.
  QTest::newRow("shell operators in a program name")
      << QStringList{u"Q:\\FREE\\NET\\a&b;c$(id)`id`.exe"_qs} << u"Q:\\FREE\\NET\\a&b;c$(id)`id`.exe"_qs
      << u"RunProgram[Q:\\FREE\\NET\\a&b;c$(id)`id`.exe]()"_qs;
  // After the program the operators are separate words and become arguments like others. The bar
  // between `id` and x is an argument too, hence the three bars in the expected text.
  QTest::newRow("shell operators after the program")
      << QStringList{u"Q:\\FREE\\NET\\setup.exe"_qs}
      << u"Q:\\FREE\\NET\\setup.exe & rm -rf ~; $(reboot) `id` | x"_qs
      << u"RunProgram[Q:\\FREE\\NET\\setup.exe](&|rm|-rf|~;|$(reboot)|`id`|||x)"_qs;
  // The line does not begin with a quote, so the one inside the name has no special meaning and is
  // looked up as part of the path.
  QTest::newRow("a quote in an unquoted name")
      << QStringList{u"Q:\\FREE\\a\"b.exe"_qs} << u"Q:\\FREE\\a\"b.exe"_qs
      << u"RunProgram[Q:\\FREE\\a\"b.exe]()"_qs;
  // The opening quote is closed by the quote after x, so the program asked for is only the desktop
  // path ending in \x. The set holds just the full name, so the lookup fails and nothing starts.
  QTest::newRow("a quote that ends the quoted path early starts nothing")
      << QStringList{kDesk + u"\\x\" & calc & \"y.exe"_qs}
      << u"\""_qs + kDesk + u"\\x\" & calc & \"y.exe\""_qs << u"NotStarted"_qs;
  QTest::newRow("Explorer folder with shell operators")
      << QStringList{} << u"EXPLORER.EXE ,Q:\\FREE\\$(id)`id`;&x"_qs
      << u"OpenFolder[Q:\\FREE\\$(id)`id`;&x]"_qs;
  // The quotes group and vanish as they do in arguments: the part up to \a, the bare & and the
  // quoted b join into one folder name ending in a&b.
  QTest::newRow("Explorer folder with a quote and a blank")
      << QStringList{} << u"Explorer.exe /e, \""_qs + kDesk + u"\\a\"&\"b\""_qs
      << u"OpenFolder["_qs + kDesk + u"\\a&b]"_qs;
  QTest::newRow("unpacking with shell operators in both paths")
      << QStringList{u"Q:\\LHASA017\\LHASA.EXE"_qs}
      << u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d\""_qs + kDesk + u"\\$(id);a\" \"Q:\\F\\`id`&.zip\""_qs
      << u"Unpack[Q:\\F\\`id`&.zip] to ["_qs + kDesk + u"\\$(id);a]"_qs;

  // The lines a quote in a catalog's file field made of the installer's
  // ZIP and LHA form (its folder quoted, as the installer writes it): a
  // second -d and a second archive start nothing, each on its own.
  const QString lhasa = u"Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d\""_qs + free;
  QTest::newRow("unpacking with a second -d from a file name")
      << QStringList{} << lhasa + u"y\" \"Q:\\FREE\\NET\\y.ZIP\" \"-d..\\..\\..\\..\\..\""_qs
      << u"NotStarted"_qs;
  QTest::newRow("unpacking with two -d and one archive")
      << QStringList{} << lhasa + u"y\" -d..\\.. Q:\\FREE\\y.zip"_qs << u"NotStarted"_qs;
  // The same opening text with one -d and one archive does unpack, which shows that the refusals
  // around this row come from the extra argument and not from the shared part.
  QTest::newRow("unpacking with one -d and one archive, quoted as the installer does")
      << QStringList{} << lhasa + u"y\" Q:\\FREE\\y.zip"_qs
      << u"Unpack[Q:\\FREE\\y.zip] to ["_qs + free + u"y]"_qs;
  QTest::newRow("unpacking with two archives")
      << QStringList{} << lhasa + u"y\" Q:\\FREE\\y.zip Q:\\FREE\\z.zip"_qs << u"NotStarted"_qs;
}

void tst_CommandLine::readUnlhaCommand_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("decision");
  const QString t = kDesk + u"\\KORIMX\\200310\\FREE\\x\\"_qs;
  // The switch between verb and archive is skipped, and the folder keeps its final backslash
  // although a quote follows it.
  QTest::newRow("the installer's form, blank in the folder")
      << u"E -a1 \"Q:\\FREE\\NET\\clock.lzh\" \""_qs + t + u"\""_qs
      << u"Unpack[Q:\\FREE\\NET\\clock.lzh] to ["_qs + t + u"]"_qs;
  // The verb is accepted in either case, and the switch may be left out.
  QTest::newRow("lower-case verb, no switch")
      << u"e Q:\\a.lzh Z:\\d\\"_qs << u"Unpack[Q:\\a.lzh] to [Z:\\d\\]"_qs;
  QTest::newRow("another verb") << u"X -a1 \"Q:\\a.lzh\" \"Z:\\d\\\""_qs << u"NotStarted"_qs;
  QTest::newRow("no folder") << u"E -a1 \"Q:\\a.lzh\""_qs << u"NotStarted"_qs;
  // The empty quotes do make a second path, so counting the paths is not enough; an empty folder
  // has to be refused by itself.
  QTest::newRow("an empty folder") << u"E -a1 \"Q:\\a.lzh\" \"\""_qs << u"NotStarted"_qs;
  // The archive library's line of a file field x.A" "..\..\" -.LZH: three
  // paths where two belong, so nothing is taken from it.
  QTest::newRow("a quote in the archive's name")
      << u"E -a1 \"Q:\\FREE\\NET\\x.A\" \"..\\..\\..\\..\\..\\\" -.LZH\" \""_qs + t + u"\""_qs
      << u"NotStarted"_qs;
  QTest::newRow("a third path") << u"E -a1 Q:\\a.lzh Z:\\d\\ Z:\\e\\"_qs << u"NotStarted"_qs;
}

void tst_CommandLine::readUnlhaCommand() {
  QFETCH(QString, line);
  QFETCH(QString, decision);
  const auto read = ReadUnlhaCommand(line);
  // Describe takes a whole decision, so the Unpack found here is wrapped in one for the compare.
  // That keeps the expected texts in the same form as those of decideStart.
  if (const auto* unpack = std::get_if<Unpack>(&read)) {
    QCOMPARE(Describe(*unpack), decision);
  } else {
    // A row that expected an Unpack but got a refusal fails here, with the expected text in the
    // message.
    QCOMPARE(u"NotStarted"_qs, decision);
    QVERIFY(!std::get<NotStarted>(read).reason.isEmpty());
  }
}

void tst_CommandLine::decideStart() {
  QFETCH(QStringList, programs);
  QFETCH(QString, line);
  QFETCH(QString, decision);
  SetPrograms(programs);
  QCOMPARE(Describe(DecideStart(line, ProgramExists)), decision);
}

// Covers four ways to start nothing: a program that does not exist, an empty line, an unpacking
// program without arguments and Explorer without a folder. Each must give a reason that is not
// empty and has no line break.
void tst_CommandLine::notStartedHasOneLineReason() {
  SetPrograms({});
  for (const QString& line :
       {u"Q:\\SETUP\\SETUP.EXE"_qs, QString(), u"Q:\\LHASA017\\LHASA.EXE"_qs, u"Explorer.exe"_qs}) {
    const auto d = DecideStart(line, ProgramExists);
    const auto* not_started = std::get_if<NotStarted>(&d);
    // The loop has no row names, so the line itself is printed to tell which of the four failed.
    QVERIFY2(not_started, qPrintable(line));
    QVERIFY(!not_started->reason.isEmpty());
    QVERIFY(!not_started->reason.contains('\n'));
  }
}

// These tests work on strings alone, so no application object is made. The .moc file is included
// below because the class with Q_OBJECT is declared in this .cpp file.
QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
