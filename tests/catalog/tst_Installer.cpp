// The installer against the recording host: what it asks, which folders it
// makes, what it copies, unpacks, starts or opens, and the hand-off.
#include "catalog/Installer.h"
#include "platform/archive/ArchiveLibrary.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <filesystem>
#include <map>

#include <sys/stat.h>

using namespace korimax;
using korimax::test::MessageRecord;
using korimax::test::RecordingHost;
namespace fs = std::filesystem;

namespace {

// A small archive of tests/data/installer: dotfile.lzh holds .bashrc and
// readme.txt, truncated.lzh is its first 60 bytes.
QByteArray TestData(const QString& name) {
  QFile file(test::TestDataDir() + QStringLiteral("/installer/") + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing test data %s", qPrintable(name));
  return file.readAll();
}

QByteArray ArchiveData(const char* name) {
  QFile file(QString::fromStdString((test::TestDataPath() / "archive" / name).string()));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing test data %s", name);
  return file.readAll();
}

// A DOS program's header and nothing more: the stub of a self-extracting archive.
QByteArray DosStub() {
  QByteArray stub(512, '\0');
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[8] = 4;  // header paragraphs
  return stub;
}

QByteArray ReadAll(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  // A missing file and an empty one both give an empty array, so callers compare with contents
  // that are not empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const fs::path& path, const QByteArray& bytes) {
  // The parent folders are made first, so a test can write into a tree that does not exist yet.
  // Existing contents are replaced.
  fs::create_directories(path.parent_path());
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", path.c_str());
}

// Every file below root with its contents, folders as "<dir>".
std::map<std::string, QByteArray> Tree(const fs::path& root) {
  // The map is sorted by relative path, so two walks of the same tree compare equal whatever order
  // the file system lists it in.
  std::map<std::string, QByteArray> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    tree[entry.path().lexically_relative(root).string()] =
        entry.is_directory() ? QByteArray("<dir>") : ReadAll(entry.path());
  return tree;
}

// Everything the host was asked, in one list: questions and notices, file
// copies, shell copies, library calls, shell opens and program starts.
QStringList Transcript(const RecordingHost& rh) {
  // The list is grouped by kind of request, not by time: messages first, program starts last. It
  // shows order within a group only, so the order of a notice and a start needs a test of its own.
  QStringList out;
  for (const auto& m : rh.desktop.messages)
    out << (m.buttons == MessageButtons::YesNo ? QStringLiteral("ask ") : QStringLiteral("tell ")) + m.text;
  // The log is filtered down to its copy lines. The prefix turns "copy a -> b" into "filecopy a ->
  // b", which keeps it apart from the shell copies below.
  for (const QString& line : rh.files.log)
    if (line.startsWith(QStringLiteral("copy "))) out << QStringLiteral("file") + line;
  for (const auto& c : rh.shell.copies) out << QStringLiteral("copy %1 -> %2").arg(c.source, c.destination);
  for (const QString& call : rh.unlha.calls) out << QStringLiteral("unlha ") + call;
  for (const auto& o : rh.shell.opens) out << QStringLiteral("open %1 in %2").arg(o.target, o.workingFolder);
  for (const auto& s : rh.shell.starts)
    out << QStringLiteral("start %1 in %2").arg(s.commandLine, s.currentFolder);
  return out;
}

struct Fixture {
  explicit Fixture(const QString& desktop = QStringLiteral("home/Desktop")) : rh(desktop) {
    // The source folder is set without a closing backslash. InstallItem adds it to the state, and
    // summary() checks for "Q:\FREE\NET\" afterwards.
    state.CatalogFolder = QStringLiteral("FREE");
    state.MessageTitle = kCaption;
    state.SourceFolder = QStringLiteral("Q:\\FREE\\NET");
    // The recorded clock moves in steps instead of real time, so tests that wait three or four
    // seconds finish at once.
    rh.clock.step = 10;
  }
  // {D} the desktop folder (with its "\"), {T} the install folder of the
  // entry, {S} the entry's disc folder, {F} the collection's folder.
  QString Expand(QString text, const QString& target) const {
    // DesktopDirectory() has no closing backslash, so one is added for joining. {F} stands for the
    // collection folder without a backslash and {HF} for its host path built with one.
    const QString desk = rh.files.DesktopDirectory() + QLatin1Char('\\');
    // Questions name the host path of the folder.
    text.replace(QStringLiteral("{HT}"), rh.files.ShownPath(target));
    text.replace(QStringLiteral("{HF}"), rh.files.ShownPath(desk + QStringLiteral("KORIMX\\200310\\FREE\\")));
    text.replace(QStringLiteral("{T}"), target);
    text.replace(QStringLiteral("{F}"), desk + QStringLiteral("KORIMX\\200310\\FREE"));
    text.replace(QStringLiteral("{D}"), desk);
    text.replace(QStringLiteral("{S}"), QStringLiteral("Q:\\FREE\\NET\\"));
    return text;
  }
  bool DesktopHas(const QString& relative) const {
    // False for a missing path and also for a plain file of that name, so a file in the way does
    // not count as a folder made.
    return std::filesystem::is_directory(rh.desktopFolder() / relative.toStdString());
  }
  RecordingHost rh;
  ProgramState state;
};

}  // namespace

class tst_Installer : public QObject {
  Q_OBJECT

 private slots:
  // Every row of the outcome table: kind across, extension down.
  void summary_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("made");  // folder below the desktop, or empty
    QTest::addColumn<QStringList>("transcript");

    const QString home = QStringLiteral("home/Desktop");
    const QString lhasa = QStringLiteral("start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d{T} {S}");
    const QString unzipOf = lhasa + QStringLiteral("%1 in {T}");
    const QString handOff = QStringLiteral("start Explorer.exe /e, {T} in {T}");
    const QStringList library{QStringLiteral("unlha GetRunning"), QStringLiteral("unlha SetCursorMode 1"),
                              QStringLiteral("unlha SetBackGroundMode 0")};

    QTest::newRow("ROOT LZH: question, archive library, hand-off")
        << home << "clock.lzh"
        << "ROOT"
        << "KORIMX/200310/FREE/clock"
        << (QStringList{"ask {HT} に解凍します。"} + library +
            QStringList{"unlha Unlha E -a1 \"{S}clock.lzh\" \"{T}\\\"", handOff});
    QTest::newRow("ROOT LZH, extension and kind in other case")
        << home << "CLOCK.Lzh"
        << "root"
        << "KORIMX/200310/FREE/CLOCK"
        << (QStringList{"ask {HT} に解凍します。"} + library +
            QStringList{"unlha Unlha E -a1 \"{S}CLOCK.Lzh\" \"{T}\\\"", handOff});
    QTest::newRow("LZH of the empty kind: library check, then the unpacking program")
        << home << "arc.lzh"
        << ""
        << "KORIMX/200310/FREE/arc"
        << (QStringList{"ask {HT} に解凍します。"} + library + QStringList{unzipOf.arg("arc.lzh"), handOff});
    QTest::newRow("LZH of kind NOTICE: as empty")
        << home << "arc.lzh"
        << "NOTICE"
        << "KORIMX/200310/FREE/arc"
        << (QStringList{"ask {HT} に解凍します。"} + library + QStringList{unzipOf.arg("arc.lzh"), handOff});
    QTest::newRow("ZIP of the empty kind: the unpacking program, no library")
        << home << "viewer.zip"
        << ""
        << "KORIMX/200310/FREE/viewer"
        << QStringList{"ask {HT} に解凍します。", unzipOf.arg("viewer.zip"), handOff};
    QTest::newRow("ZIP of kind ROOT: as empty")
        << home << "viewer.zip"
        << "ROOT"
        << "KORIMX/200310/FREE/viewer"
        << QStringList{"ask {HT} に解凍します。", unzipOf.arg("viewer.zip"), handOff};
    QTest::newRow("set-up program: started from the disc, no hand-off")
        << home << "setup.exe"
        << ""
        << "KORIMX/200310/FREE/setup"
        << QStringList{"ask インストールを開始します。", "start {S}setup.exe in {T}"};
    QTest::newRow("set-up program of kind ROOT: as empty")
        << home << "setup.exe"
        << "ROOT"
        << "KORIMX/200310/FREE/setup"
        << QStringList{"ask インストールを開始します。", "start {S}setup.exe in {T}"};
    QTest::newRow("set-up program of kind LAU: then the hand-off")
        << home << "setup.exe"
        << "LAU"
        << "KORIMX/200310/FREE/setup"
        << QStringList{"ask インストールを開始します。", "start {S}setup.exe in {T}", handOff};
    QTest::newRow("set-up program of kind NOTICE: the launcher notice")
        << home << "setup.exe"
        << "NOTICE"
        << "KORIMX/200310/FREE/setup"
        << QStringList{"ask インストールを開始します。",
                       "tell このソフトはインストール終了後、手動でランチャーを起動してください。",
                       "start {S}setup.exe in {T}"};
    QTest::newRow("DOS program: copied, the copy started, hand-off")
        << home << "tool.exe"
        << "DOS"
        << "KORIMX/200310/FREE/tool"
        << QStringList{"ask {HT} に解凍します。", "filecopy {S}tool.exe -> {T}\\tool.exe",
                       "start {T}\\tool.exe in {T}", handOff};
    QTest::newRow("EXE of kind COPY: shell copy, no hand-off")
        << home << "setup.exe"
        << "COPY"
        << "KORIMX/200310/FREE/setup"
        << QStringList{"ask {HT} にコピーします。", "copy {S}setup.exe -> {T}\\"};
    QTest::newRow("LZH of kind COPY: shell copy, hand-off")
        << home << "arc.lzh"
        << "COPY"
        << "KORIMX/200310/FREE/arc"
        << QStringList{"ask {HT} にコピーします。", "copy {S}arc.lzh -> {T}\\", handOff};
    QTest::newRow("ZIP of kind COPY: shell copy, hand-off")
        << home << "viewer.zip"
        << "COPY"
        << "KORIMX/200310/FREE/viewer"
        << QStringList{"ask {HT} にコピーします。", "copy {S}viewer.zip -> {T}\\", handOff};
    QTest::newRow("page: no question, folder made, opened, no hand-off")
        << home << "index.htm"
        << ""
        << "KORIMX/200310/FREE/index" << QStringList{"open {S}index.htm in {S}"};
    QTest::newRow("page of kind DOS: as empty")
        << home << "index.htm"
        << "DOS"
        << "KORIMX/200310/FREE/index" << QStringList{"open {S}index.htm in {S}"};
    QTest::newRow("page of kind COPY: no question, shell copy, hand-off")
        << home << "index.htm"
        << "COPY"
        << "KORIMX/200310/FREE/index" << QStringList{"copy {S}index.htm -> {T}\\", handOff};
    QTest::newRow("other file: shell open after the unpack question, no hand-off")
        << home << "readme.txt"
        << ""
        << "KORIMX/200310/FREE/readme" << QStringList{"ask {HT} に解凍します。", "open {S}readme.txt in {S}"};
    QTest::newRow(".html is no page")
        << home << "index.html"
        << "LAU"
        << "KORIMX/200310/FREE/index" << QStringList{"ask {HT} に解凍します。", "open {S}index.html in {S}"};
    QTest::newRow("other file of kind COPY: shell copy, hand-off")
        << home << "readme.txt"
        << "COPY"
        << "KORIMX/200310/FREE/readme"
        << QStringList{"ask {HT} にコピーします。", "copy {S}readme.txt -> {T}\\", handOff};
    QTest::newRow("name without a dot: the collection folder itself")
        << home << "README"
        << "COPY"
        << "KORIMX/200310/FREE"
        << QStringList{"ask {HF} にコピーします。", "copy {S}README -> {F}\\\\",
                       "start Explorer.exe /e, {F}\\ in {F}"};
    QTest::newRow("FOLDER: the disc folder in Explorer, nothing asked or made")
        << home << "pics"
        << "FOLDER"
        << "" << QStringList{"start EXPLORER.EXE ,{S}pics in Q:\\"};
    QTest::newRow("set-up in a subfolder: its install folder made a level at a time")
        << home << "sub\\setup.exe"
        << ""
        << "KORIMX/200310/FREE/sub/setup"
        << QStringList{"ask インストールを開始します。", "start {S}sub\\setup.exe in {T}"};

    const QString blank = QStringLiteral("home/My Desktop");
    const QString quoted = QStringLiteral("\"{T}\"");
    QTest::newRow("blank in the desktop: ROOT LZH, library gets the path unquoted")
        << blank << "clock.lzh"
        << "ROOT"
        << "KORIMX/200310/FREE/clock"
        << (QStringList{"ask {HT} に解凍します。"} + library +
            QStringList{"unlha Unlha E -a1 \"{S}clock.lzh\" \"{T}\\\"",
                        "start Explorer.exe /e, " + quoted + " in {T}"});
    QTest::newRow("blank in the desktop: ZIP, the install folder quoted after -d")
        << blank << "viewer.zip"
        << ""
        << "KORIMX/200310/FREE/viewer"
        << QStringList{"ask {HT} に解凍します。",
                       "start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d" + quoted + " {S}viewer.zip in {T}",
                       "start Explorer.exe /e, " + quoted + " in {T}"};
    QTest::newRow("blank in the desktop: DOS copy plain, its start quoted")
        << blank << "tool.exe"
        << "DOS"
        << "KORIMX/200310/FREE/tool"
        << QStringList{"ask {HT} に解凍します。", "filecopy {S}tool.exe -> {T}\\tool.exe",
                       "start \"{T}\\tool.exe\" in {T}", "start Explorer.exe /e, " + quoted + " in {T}"};
    QTest::newRow("blank in the desktop: shell copy plain")
        << blank << "arc.lzh"
        << "COPY"
        << "KORIMX/200310/FREE/arc"
        << QStringList{"ask {HT} にコピーします。", "copy {S}arc.lzh -> {T}\\",
                       "start Explorer.exe /e, " + quoted + " in {T}"};
  }

  void summary() {
    QFETCH(QString, desktop);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, made);
    QFETCH(QStringList, transcript);

    Fixture f(desktop);
    // The disc file must exist for the rows that really copy it. The other rows only record what
    // was asked.
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\") + file, "data");
    f.state.SelectedFile = file;
    InstallItem(f.rh.host(), f.state, kind);

    // The folder name is the part before the first dot: "clock.lzh" gives "...\FREE\clock". A name
    // without a dot leaves the collection folder with its closing backslash.
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    const QString target = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\") +
                           (dot < 0 ? QString() : file.left(dot));
    QStringList expected;
    for (const QString& line : transcript) expected << f.Expand(line, target);
    // Comparing whole lists also catches requests that should not happen, such as a hand-off after
    // a page.
    QCOMPARE(Transcript(f.rh), expected);
    QCOMPARE(f.state.SourceFolder, QStringLiteral("Q:\\FREE\\NET\\"));
    if (made.isEmpty())
      QVERIFY(!std::filesystem::exists(f.rh.desktopFolder()));
    else
      QVERIFY2(f.DesktopHas(made), qPrintable(made));
    for (const auto& m : f.rh.desktop.messages) QCOMPARE(m.title, kCaption);
  }

  // The transcript leaves icons out, so they are checked here for the question and for the notice.
  void questionsCarryTheirIcons() {
    Fixture f;
    f.state.SelectedFile = QStringLiteral("setup.exe");
    InstallItem(f.rh.host(), f.state, QStringLiteral("NOTICE"));
    QCOMPARE(f.rh.desktop.messages.size(), 2);
    QCOMPARE(f.rh.desktop.messages[0].icon, MessageIcon::Question);
    QCOMPARE(f.rh.desktop.messages[1].icon, MessageIcon::Exclamation);
    QCOMPARE(f.rh.desktop.messages[1].buttons, MessageButtons::Ok);
  }

  void theNoticeComesBeforeTheStart() {
    Fixture f;
    f.state.SelectedFile = QStringLiteral("setup.exe");
    // -1 means that events were never processed. That keeps "no start yet" apart from "never
    // looked".
    int startsAtNotice = -1;
    f.rh.desktop.runRealEvents = false;
    // One answer for each box in order: Yes to the install question, then Ok to the notice.
    f.rh.desktop.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
    f.rh.desktop.onProcessEvents = [&] {
      // Only the first call counts: it records how many programs had been started by then. A later
      // call would see the set-up program and overwrite the 0 the test expects.
      if (startsAtNotice < 0) startsAtNotice = int(f.rh.shell.starts.size());
    };
    InstallItem(f.rh.host(), f.state, QStringLiteral("NOTICE"));
    QCOMPARE(f.rh.desktop.messages.size(), 2);
    QCOMPARE(startsAtNotice, 0);
    QCOMPARE(f.rh.shell.starts.size(), 1);
  }

  void answerNoLeavesTheDesktopUntouched_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::newRow("archive") << "clock.lzh"
                             << "ROOT";
    QTest::newRow("copy") << "arc.lzh"
                          << "COPY";
    QTest::newRow("set-up") << "setup.exe"
                            << "LAU";
    QTest::newRow("DOS") << "tool.exe"
                         << "DOS";
  }

  void answerNoLeavesTheDesktopUntouched() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    Fixture f;
    f.state.SelectedFile = file;
    // The answer goes to the install question, the only box that may appear.
    f.rh.desktop.answers = {MessageAnswer::No};
    InstallItem(f.rh.host(), f.state, kind);
    QCOMPARE(f.rh.desktop.messages.size(), 1);
    // Not even the desktop folder may exist, so the question has to come before any folder is
    // made.
    QVERIFY(!std::filesystem::exists(f.rh.desktopFolder()));
    QVERIFY(f.rh.shell.starts.isEmpty());
    QVERIFY(f.rh.shell.copies.isEmpty());
    QVERIFY(f.rh.unlha.calls.isEmpty());
    // The DOS row copies through the file service and not the shell, so its log needs its own
    // check.
    QVERIFY(f.rh.files.log.filter(QStringLiteral("copy ")).isEmpty());
  }

  void busyOrMissingLibraryStopsEveryLzh_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("available");
    QTest::newRow("ROOT, library missing") << "ROOT" << false;
    QTest::newRow("ROOT, library busy") << "ROOT" << true;
    QTest::newRow("empty kind, library busy") << "" << true;
  }

  void busyOrMissingLibraryStopsEveryLzh() {
    QFETCH(QString, kind);
    QFETCH(bool, available);
    Fixture f;
    f.state.SelectedFile = QStringLiteral("clock.lzh");
    f.rh.unlha.available = available;
    // Set in both cases, though a missing library is never asked. Only the available one gets to
    // report that it is running.
    f.rh.unlha.running = 1;
    InstallItem(f.rh.host(), f.state, kind);
    QCOMPARE(f.rh.desktop.messages.size(), 2);
    // The first box is the unpack question; the library is looked at only after the user has said
    // yes.
    QCOMPARE(f.rh.desktop.messages[1].text,
             QStringLiteral("Unlha32.dll は使用中です。他のプログラムを終了してください。"));
    QCOMPARE(f.rh.desktop.messages[1].icon, MessageIcon::Exclamation);
    // A missing library gets no call at all. A busy one gets GetRunning and nothing more, so its
    // cursor and background modes stay unchanged.
    QCOMPARE(f.rh.unlha.calls, available ? QStringList{"GetRunning"} : QStringList{});
    QVERIFY(f.rh.shell.starts.isEmpty());  // nothing unpacked, no folder shown
  }

  // File fields that are not plain names are refused before anything is
  // asked, made, copied, unpacked or started, with one box naming the entry.
  void hostileFileFieldsAreRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::newRow("ROOT: a quote and a destination of its own") << "x.A\" \"..\\..\\..\\..\\..\\\" -.LZH"
                                                                << "ROOT";
    QTest::newRow("LHA: a second -d") << "y.A\" \"-d..\\..\\..\\..\\..\" \".LZH"
                                      << "LHA32";
    QTest::newRow("ZIP: a second -d") << "y.A\" \"-d..\\..\\..\\..\\..\" \".ZIP"
                                      << "";
    QTest::newRow("a quote alone") << "a\"b.lzh"
                                   << "";
    QTest::newRow("a quote in a set-up's name") << "set\"up.exe"
                                                << "";
    QTest::newRow("climb one level") << "..\\x.lzh"
                                     << "ROOT";
    QTest::newRow("climb three levels") << "..\\..\\..\\x.zip"
                                        << "";
    QTest::newRow("climb through a subfolder") << "sub\\..\\..\\evil.exe"
                                               << "DOS";
    QTest::newRow("climb, slash form") << "sub/../../evil.exe"
                                       << "DOS";
    QTest::newRow("climb, dots and blanks") << "sub\\. .\\evil.exe"
                                            << "DOS";
    QTest::newRow("drive in the name") << "C:evil.lzh"
                                       << "ROOT";
    QTest::newRow("leading backslash") << "\\evil.zip"
                                       << "";
    QTest::newRow("leading slash") << "/evil.exe"
                                   << "";
    QTest::newRow("a tab") << "a\tb.lzh"
                           << "ROOT";
    QTest::newRow("a line break") << "a\nb.htm"
                                  << "";
    QTest::newRow("Explorer's folder with a quote") << "pics\" ,Z:\\"
                                                    << "FOLDER";
  }

  void hostileFileFieldsAreRefused() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    VerifyRefused(file, kind);
  }

  // Folders in a file field: a subfolder of the disc folder wherever the
  // install folder stays in the collection's folder (BaseName ends at the
  // first ".", so it does), and climbs for what is only read from the disc
  // (a folder shown, a set-up started, a file opened) while the path stays
  // on the disc; never a climb for what is copied or unpacked.
  void foldersInFileFields_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");          // {T}: the install folder below {F}
    QTest::addColumn<QString>("made");            // below the desktop, or empty: nothing
    QTest::addColumn<QStringList>("transcript");  // empty: refused
    const QString handOff = QStringLiteral("start Explorer.exe /e, {T} in {T}");
    const QStringList library{QStringLiteral("unlha GetRunning"), QStringLiteral("unlha SetCursorMode 1"),
                              QStringLiteral("unlha SetBackGroundMode 0")};

    QTest::newRow("ROOT archive in a subfolder")
        << "sub\\x.lzh"
        << "ROOT"
        << "sub\\x"
        << "KORIMX/200310/FREE/sub/x"
        << (QStringList{"ask {HT} に解凍します。"} + library +
            QStringList{"unlha Unlha E -a1 \"{S}sub\\x.lzh\" \"{T}\\\"", handOff});
    QTest::newRow("ZIP in a subfolder, slash form: read as a backslash")
        << "sub/x.zip"
        << "ZIP32"
        << "sub\\x"
        << "KORIMX/200310/FREE/sub/x"
        << QStringList{"ask {HT} に解凍します。",
                       "start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d{T} {S}sub\\x.zip in {T}", handOff};
    QTest::newRow("LZH two folders down, the unpacking program")
        << "a\\b\\x.lzh"
        << ""
        << "a\\b\\x"
        << "KORIMX/200310/FREE/a/b/x"
        << (QStringList{"ask {HT} に解凍します。"} + library +
            QStringList{"start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d{T} {S}a\\b\\x.lzh in {T}", handOff});
    QTest::newRow("COPY from a subfolder")
        << "sub\\x.txt"
        << "COPY"
        << "sub\\x"
        << "KORIMX/200310/FREE/sub/x"
        << QStringList{"ask {HT} にコピーします。", "copy {S}sub\\x.txt -> {T}\\", handOff};
    QTest::newRow("DOS program in a subfolder: its copy in the install folder itself")
        << "sub\\tool.exe"
        << "DOS"
        << "sub\\tool"
        << "KORIMX/200310/FREE/sub/tool"
        << QStringList{"ask {HT} に解凍します。", "filecopy {S}sub\\tool.exe -> {T}\\tool.exe",
                       "start {T}\\tool.exe in {T}", handOff};
    QTest::newRow("FOLDER beside the disc folder")
        << "..\\GRAPH\\sozai"
        << "FOLDER"
        << ""
        << "" << QStringList{"start EXPLORER.EXE ,{S}..\\GRAPH\\sozai in Q:\\"};
    QTest::newRow("FOLDER: the disc's root") << "..\\..\\"
                                             << "FOLDER"
                                             << ""
                                             << "" << QStringList{"start EXPLORER.EXE ,{S}..\\..\\ in Q:\\"};
    QTest::newRow("set-up beside the disc folder: BaseName empty, the collection's folder")
        << "..\\SETUP\\setup.exe"
        << ""
        << ""
        << "KORIMX/200310/FREE"
        << QStringList{"ask インストールを開始します。", "start {S}..\\SETUP\\setup.exe in {F}"};
    QTest::newRow("page through a subfolder and back: the folder up to the first dot")
        << "doc\\..\\index.htm"
        << ""
        << "doc\\"
        << "KORIMX/200310/FREE/doc" << QStringList{"open {S}doc\\..\\index.htm in {S}"};

    const QStringList refused;
    QTest::newRow("ROOT archive beside the disc folder") << "..\\GRAPH\\x.lzh"
                                                         << "ROOT"
                                                         << ""
                                                         << "" << refused;
    QTest::newRow("ZIP through a subfolder and back") << "sub\\..\\x.zip"
                                                      << ""
                                                      << ""
                                                      << "" << refused;
    QTest::newRow("COPY from the folder above") << "..\\x.txt"
                                                << "COPY"
                                                << ""
                                                << "" << refused;
    QTest::newRow("DOS program from the folder above") << "..\\tool.exe"
                                                       << "DOS"
                                                       << ""
                                                       << "" << refused;
    QTest::newRow("FOLDER above the disc's root") << "..\\..\\..\\"
                                                  << "FOLDER"
                                                  << ""
                                                  << "" << refused;
    QTest::newRow("set-up above the disc's root through a subfolder") << "sub\\..\\..\\..\\..\\setup.exe"
                                                                      << ""
                                                                      << ""
                                                                      << "" << refused;
    QTest::newRow("page behind a climb of dots and blanks") << "sub\\. .\\index.htm"
                                                            << ""
                                                            << ""
                                                            << "" << refused;
  }

  void foldersInFileFields() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, made);
    QFETCH(QStringList, transcript);
    if (transcript.isEmpty()) {
      VerifyRefused(file, kind);
      return;
    }
    Fixture f;
    if (kind != QStringLiteral("FOLDER")) f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\") + file, "data");
    f.state.SelectedFile = file;
    InstallItem(f.rh.host(), f.state, kind);

    const QString installFolder = f.Expand(QStringLiteral("{F}\\") + target, QString());
    QStringList expected;
    for (const QString& line : transcript) expected << f.Expand(line, installFolder);
    QCOMPARE(Transcript(f.rh), expected);
    if (made.isEmpty())
      QVERIFY(!std::filesystem::exists(f.rh.desktopFolder()));
    else
      QVERIFY2(f.DesktopHas(made), qPrintable(made));
    if (kind == QStringLiteral("DOS"))
      QCOMPARE(ReadAll(f.rh.desktopFolder() / made.toStdString() / "tool.exe"), QByteArray("data"));
  }

  // An LZH archive in a subfolder of its disc folder, through the real
  // archive library: unpacked into its own install folder below the
  // collection's, nothing anywhere else, and that folder shown.
  void anArchiveInASubfolderInstallsWhole() {
    Fixture f;
    BuiltInArchiveLibrary library(f.rh.files);
    Host host{f.rh.files, f.rh.shell, f.rh.desktop, f.rh.clock, f.rh.pictures, library};
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\sub\\x.lzh"), TestData("dotfile.lzh"));
    f.state.SelectedFile = QStringLiteral("sub\\x.lzh");
    InstallItem(host, f.state, QStringLiteral("ROOT"));

    const QString target = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\sub\\x");
    QCOMPARE(f.rh.desktop.messages.size(), 1);  // the question alone
    QCOMPARE(f.rh.desktop.messages[0].text, f.rh.files.ShownPath(target) + QStringLiteral(" に解凍します。"));
    const auto tree = Tree(f.rh.desktopFolder());
    const std::map<std::string, QByteArray> expected{{"KORIMX", "<dir>"},
                                                     {"KORIMX/200310", "<dir>"},
                                                     {"KORIMX/200310/FREE", "<dir>"},
                                                     {"KORIMX/200310/FREE/sub", "<dir>"},
                                                     {"KORIMX/200310/FREE/sub/x", "<dir>"},
                                                     {"KORIMX/200310/FREE/sub/x/.bashrc", "echo disc\n"},
                                                     {"KORIMX/200310/FREE/sub/x/readme.txt", "readme\n"}};
    QCOMPARE(tree, expected);
    QCOMPARE(f.rh.shell.starts.size(), 1);
    QCOMPARE(f.rh.shell.starts[0].commandLine, QStringLiteral("Explorer.exe /e, ") + target);
    QCOMPARE(f.rh.shell.starts[0].currentFolder, target);
  }

 private:
  // A refused file field: one box naming it, and nothing asked, made,
  // copied, unpacked or started.
  static void VerifyRefused(const QString& file, const QString& kind) {
    Fixture f;
    f.state.SelectedFile = file;
    InstallItem(f.rh.host(), f.state, kind);
    QString shown = file;
    shown.replace(QLatin1Char('\t'), QChar(0xFFFD)).replace(QLatin1Char('\n'), QChar(0xFFFD));
    QCOMPARE(Transcript(f.rh),
             QStringList{"tell 「" + shown + "」はファイル名が正しくないため、インストールしませんでした。"});
    QCOMPARE(f.rh.desktop.messages[0].icon, MessageIcon::Exclamation);
    QCOMPARE(f.rh.desktop.messages[0].title, kCaption);
    QVERIFY(f.rh.files.log.isEmpty());
    QVERIFY(!std::filesystem::exists(f.rh.desktopFolder()));
    QVERIFY(std::holds_alternative<install::Refuse>(PlanInstall({.kind = kind,
                                                                 .sourceFolder = "Q:\\FREE\\NET\\",
                                                                 .selectedFile = file,
                                                                 .catalogFolder = "FREE",
                                                                 .desktopFolder = "Z:\\d\\",
                                                                 .windowsFolder = "Z:\\WINDOWS\\",
                                                                 .unpacker = "Q:\\L"})
                                                        .action));
  }

 private slots:

  // The ROOT lines once more with the real archive library behind the seam:
  // the entry is refused, and the line the installer would have built for it
  // is refused by the library as well, whatever folder the line names. The
  // home folder keeps the user's own files.
  void hostileRootLinesLeaveTheHomeUntouched_data() {
    QTest::addColumn<QString>("file");
    // What a command line would look like with the file field put in unchecked; it is handed to
    // the library directly.
    QTest::addColumn<QString>("line");  // {S} disc folder, {T} install folder
    QTest::newRow("quote, own destination") << "x.A\" \"..\\..\\..\\..\\..\\\" -.LZH"
                                            << "E -a1 \"{S}x.A\" \"..\\..\\..\\..\\..\\\" -.LZH\" \"{T}\\\"";
    QTest::newRow("climbs four levels") << "x.A\" \"..\\..\\..\\..\\\" -.LZH"
                                        << "E -a1 \"{S}x.A\" \"..\\..\\..\\..\\\" -.LZH\" \"{T}\\\"";
    QTest::newRow("the home folder named whole") << "x.A\" \"Z:{H}\\\" -.LZH"
                                                 << "E -a1 \"{S}x.A\" \"Z:{H}\\\" -.LZH\" \"{T}\\\"";
    QTest::newRow("a slash climb") << "x.A\" \"../../../../..\" -.LZH"
                                   << "E -a1 \"{S}x.A\" \"../../../../..\" -.LZH\" \"{T}\\\"";
  }

  void hostileRootLinesLeaveTheHomeUntouched() {
    QFETCH(QString, file);
    QFETCH(QString, line);
    Fixture f;
    BuiltInArchiveLibrary library(f.rh.files);
    // Only the archive library is real here. Files, shell, boxes and clock are still the recording
    // ones, so their records can be checked as usual.
    Host host{f.rh.files, f.rh.shell, f.rh.desktop, f.rh.clock, f.rh.pictures, library};
    // The parent of the desktop folder serves as the home. Writing .bashrc creates the home but
    // not the desktop, which the check after InstallItem relies on.
    const fs::path home = f.rh.desktopFolder().parent_path();
    WriteFile(home / ".bashrc", "the user's own");
    // "x.A" is the archive the line names once the quote in the field has ended the path. Since it
    // exists, the library cannot refuse merely because the file is missing.
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\x.A"), TestData("dotfile.lzh"));
    // Library lines use backslashes, so the host path is converted before it replaces {H}.
    const QString homeWindows =
        QString::fromStdString(home.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    file.replace(QStringLiteral("{H}"), homeWindows);
    line.replace(QStringLiteral("{H}"), homeWindows);

    f.state.SelectedFile = file;
    InstallItem(host, f.state, QStringLiteral("ROOT"));
    QCOMPARE(f.rh.desktop.messages.size(), 1);
    QVERIFY(!fs::exists(f.rh.desktopFolder()));

    // The old line, from inside the install folder as the installer left it.
    QVERIFY(MakeFolderLevels(host, QStringLiteral("Z:"), f.rh.files.DesktopDirectory() + "\\",
                             {"KORIMX", "200310", "FREE", "x"}));
    // Taken after the folder levels are made, so they do not show up as a difference.
    const auto before = Tree(home);
    QString output;
    // Zero would mean success. The refusal must also give a reason, on one line, so that it can be
    // shown in a box.
    QVERIFY(library.Unlha(f.Expand(line, f.rh.files.CurrentFolder()), &output) != 0);
    QVERIFY2(!output.isEmpty() && !output.contains(QLatin1Char('\n')), qPrintable(output));
    // The whole tree is compared, so a new file anywhere below the home counts as well as a
    // changed one.
    QCOMPARE(Tree(home), before);
    QCOMPARE(ReadAll(home / ".bashrc"), QByteArray("the user's own"));
  }

  // The archive library's unpack with the real extraction: the folder is
  // shown only when everything arrived; anything else gets a box with the
  // archive, the reason and what was unpacked, and no folder.
  void rootUnpackReportsFailure_data() {
    QTest::addColumn<QString>("archive");  // fixture, or empty: none on the disc
    QTest::addColumn<bool>("ok");
    QTest::newRow("whole archive") << "dotfile.lzh" << true;
    QTest::newRow("truncated archive") << "truncated.lzh" << false;
    QTest::newRow("archive missing from the disc") << "" << false;
  }

  void rootUnpackReportsFailure() {
    QFETCH(QString, archive);
    QFETCH(bool, ok);
    Fixture f;
    int waits = 0;
    BuiltInArchiveLibrary library(f.rh.files, [&] { ++waits; });
    Host host{f.rh.files, f.rh.shell, f.rh.desktop, f.rh.clock, f.rh.pictures, library};
    // For the row without an archive nothing is written, so the library meets a path that does not
    // exist.
    if (!archive.isEmpty()) f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\clock.lzh"), TestData(archive));
    f.state.SelectedFile = QStringLiteral("clock.lzh");
    InstallItem(host, f.state, QStringLiteral("ROOT"));

    const fs::path folder = f.rh.desktopFolder() / "KORIMX/200310/FREE/clock";
    const QString target = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\clock");
    // A whole archive gives one box, the question, and then the hand-off. The file's contents are
    // checked too, as the start alone would not prove the unpacking.
    if (ok) {
      QCOMPARE(f.rh.desktop.messages.size(), 1);  // the question
      QCOMPARE(ReadAll(folder / "readme.txt"), QByteArray("readme\n"));
      QCOMPARE(f.rh.shell.starts.size(), 1);
      QCOMPARE(f.rh.shell.starts[0].commandLine, QStringLiteral("Explorer.exe /e, ") + target);
      return;
    }
    QCOMPARE(f.rh.desktop.messages.size(), 2);
    const MessageRecord& box = f.rh.desktop.messages[1];
    QCOMPARE(box.icon, MessageIcon::Critical);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    // The box names the archive as the user finds it on the host.
    QVERIFY2(box.text.startsWith(QStringLiteral("解凍できませんでした。\n") +
                                 f.rh.files.ShownPath(QStringLiteral("Q:\\FREE\\NET\\clock.lzh")) + "\n"),
             qPrintable(box.text));
    // The drive letter Q: means nothing on the host, so it may not appear anywhere in the text,
    // the library's reason included.
    QVERIFY(!box.text.contains(QStringLiteral("Q:\\")));
    // The reason depends on the case, so either wording passes: nothing or not everything
    // unpacked, or the archive not found.
    QVERIFY2(box.text.contains(QStringLiteral("解凍されていません")) ||
                 box.text.contains(QStringLiteral("見つかりません")),
             qPrintable(box.text));
    QVERIFY(f.rh.shell.starts.isEmpty());  // no folder shown as if it had worked
  }

  // A copy that fails is reported, and nothing after it starts or is shown.
  void failedCopiesAreReported_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::newRow("shell copy") << "arc.lzh"
                                << "COPY";
    QTest::newRow("DOS copy: a folder in the way") << "tool.exe"
                                                   << "DOS";
  }

  void failedCopiesAreReported() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    Fixture f;
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\") + file, "data");
    // Makes the shell copy fail. Both obstacles are set up for both rows, but each one affects
    // only its own kind of copy.
    f.rh.shell.answer = false;
    // A folder with the name of the copy's destination: a file cannot replace it, so the DOS copy
    // fails.
    fs::create_directories(f.rh.desktopFolder() / "KORIMX/200310/FREE/tool/tool.exe");
    f.state.SelectedFile = file;
    InstallItem(f.rh.host(), f.state, kind);
    // The question and the failure box, with no third box from a later step.
    QCOMPARE(f.rh.desktop.messages.size(), 2);
    QVERIFY2(f.rh.desktop.messages[1].text.startsWith(
                 QStringLiteral("コピーできませんでした。\n") +
                 f.rh.files.ShownPath(QStringLiteral("Q:\\FREE\\NET\\") + file)),
             qPrintable(f.rh.desktop.messages[1].text));
    QCOMPARE(f.rh.desktop.messages[1].icon, MessageIcon::Critical);
    QVERIFY(f.rh.shell.starts.isEmpty());
  }

  // A DOS program copied from a read-only disc gets the user's own mode, so
  // a second install replaces it and starts the new copy.
  void dosCopiesAreTheUsersOwn() {
    Fixture f;
    const fs::path disc = f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\tool.exe"), "first");
    // The source is made read-only like a file on a disc. If the copy took over this mode, the
    // second install could not write over it.
    fs::permissions(disc, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    f.state.SelectedFile = QStringLiteral("tool.exe");
    InstallItem(f.rh.host(), f.state, QStringLiteral("DOS"));
    const fs::path copy = f.rh.desktopFolder() / "KORIMX/200310/FREE/tool/tool.exe";
    // umask can only be read by setting it, so it is set to 0 and put back at once. It belongs to
    // the whole process, so nothing may create files between the two calls.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // New files get 0666 less the mask. A mask of 022, for example, gives 0644, which the owner
    // can write.
    QCOMPARE(int(fs::status(copy).permissions()), int(0666 & ~mask));

    // Write permission is lent only to change the contents. It is taken away again so that the
    // second install also copies from a read-only file.
    fs::permissions(disc, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(disc, "second");
    fs::permissions(disc, fs::perms::owner_write, fs::perm_options::remove);
    InstallItem(f.rh.host(), f.state, QStringLiteral("DOS"));
    QCOMPARE(ReadAll(copy), QByteArray("second"));
    QCOMPARE(f.rh.desktop.messages.size(), 2);  // the two questions, no failure
    QCOMPARE(f.rh.shell.starts.size(), 4);      // each time the copy, then the folder
    // The starts run copy, folder, copy, folder, so index 2 is the program of the second install.
    QVERIFY(f.rh.shell.starts[2].commandLine.endsWith(QStringLiteral("\\tool\\tool.exe")));
  }

  // A DOS entry's copy that carries an archive after its stub is unpacked
  // into the install folder by the built-in extraction; nothing is started.
  void selfExtractingDosEntries_data() {
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("step");
    const QByteArray stub = DosStub();
    const QString unpack =
        QStringLiteral("start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d{T} {T}\\tool.exe in {T}");
    QTest::newRow("LZH after a DOS stub") << stub + ArchiveData("lzh/lh5_h1.lzh") << unpack;
    QTest::newRow("ZIP after a DOS stub") << stub + ArchiveData("zip/sjis.zip") << unpack;
    QTest::newRow("plain DOS program: started") << stub << "start {T}\\tool.exe in {T}";
    QTest::newRow("not a program: handed on, the shell says so")
        << QByteArray("text") << "start {T}\\tool.exe in {T}";
  }
  void selfExtractingDosEntries() {
    QFETCH(QByteArray, program);
    QFETCH(QString, step);
    Fixture f;
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\tool.exe"), program);
    f.state.SelectedFile = QStringLiteral("tool.exe");
    InstallItem(f.rh.host(), f.state, QStringLiteral("DOS"));
    const QString target = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\tool");
    const QStringList transcript = Transcript(f.rh);
    QCOMPARE(transcript.size(), 4);
    QCOMPARE(transcript[0], f.Expand(QStringLiteral("ask {HT} に解凍します。"), target));
    QCOMPARE(transcript[1], f.Expand(QStringLiteral("filecopy {S}tool.exe -> {T}\\tool.exe"), target));
    QCOMPARE(transcript[2], f.Expand(step, target));
    QVERIFY2(transcript[3].startsWith(QStringLiteral("start Explorer.exe /e, ")), qPrintable(transcript[3]));
    QCOMPARE(ReadAll(f.rh.desktopFolder() / "KORIMX/200310/FREE/tool/tool.exe"), program);
  }

  // A set-up program this machine cannot run: when it carries an archive the
  // box offers to unpack it into the install folder instead; otherwise, or
  // when the host can run it, it is started as always (the host's own box
  // then tells why not).
  void setUpThatCannotRunOffersItsArchive_data() {
    QTest::addColumn<bool>("carries");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("transcript");
    const QString cannot = QStringLiteral("Wine がありません。");
    const QString offer = QStringLiteral(
        "ask Wine がありません。\n\nこのファイルには書庫が含まれています。代わりに {HT} に解凍しますか？");
    const QString start = QStringLiteral("start {S}setup.exe in {T}");
    const int yes = int(MessageAnswer::Yes);
    const int no = int(MessageAnswer::No);
    QTest::newRow("carries an archive, answered Yes: unpacked, hand-off")
        << true << cannot << yes
        << QStringList{"ask インストールを開始します。", offer,
                       "start Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d{T} {S}setup.exe in {T}",
                       "start Explorer.exe /e, {T} in {T}"};
    QTest::newRow("carries an archive, answered No: nothing")
        << true << cannot << no << QStringList{"ask インストールを開始します。", offer};
    QTest::newRow("no archive: started, the host tells")
        << false << cannot << yes << QStringList{"ask インストールを開始します。", start};
    QTest::newRow("runs here: started")
        << true << "" << yes << QStringList{"ask インストールを開始します。", start};
  }
  void setUpThatCannotRunOffersItsArchive() {
    QFETCH(bool, carries);
    QFETCH(QString, refusal);
    QFETCH(int, answer);
    QFETCH(QStringList, transcript);
    Fixture f;
    f.rh.WriteDiscFile(QStringLiteral("FREE\\NET\\setup.exe"),
                       carries ? DosStub() + ArchiveData("lzh/lh5_h1.lzh") : DosStub());
    f.rh.shell.refusal = refusal;
    f.rh.desktop.answers = {MessageAnswer::Yes, static_cast<MessageAnswer>(answer)};
    f.state.SelectedFile = QStringLiteral("setup.exe");
    InstallItem(f.rh.host(), f.state, QString());
    const QString target = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\setup");
    QStringList expected;
    for (const QString& line : transcript) expected << f.Expand(line, target);
    QCOMPARE(Transcript(f.rh), expected);
    QCOMPARE(f.rh.shell.refusalsAsked, QStringList{QStringLiteral("Q:\\FREE\\NET\\setup.exe")});
  }

  // A level in the way stops the folder making there, instead of making the
  // later levels wherever the current folder happens to be.
  void aLevelInTheWayStopsTheFolderMaking() {
    Fixture f;
    std::filesystem::create_directories(f.rh.desktopFolder());
    // A plain file with the name of the first level: it can be neither made nor entered as a
    // folder.
    QFile blocker(QString::fromStdString((f.rh.desktopFolder() / "KORIMX").string()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.state.SelectedFile = QStringLiteral("clock.lzh");
    // A larger step lets the waits of the hand-off run out in fewer rounds.
    f.rh.clock.step = 50;
    InstallItem(f.rh.host(), f.state, QStringLiteral("ROOT"));
    // These are the places where the later levels would land if the making went on from the
    // desktop after the first failure.
    QVERIFY(!std::filesystem::exists(f.rh.desktopFolder() / "200310"));
    QVERIFY(!std::filesystem::exists(f.rh.desktopFolder() / "FREE"));
    QVERIFY(!std::filesystem::exists(f.rh.desktopFolder() / "clock"));
    // The last level that could be entered stays the current folder.
    QCOMPARE(f.rh.files.CurrentFolder(), f.rh.files.DesktopDirectory());
    // Nothing to show: the hand-off ends on the root of the Windows drive.
    QCOMPARE(f.rh.shell.starts.last().commandLine, QStringLiteral("Explorer.exe /e, Z:\\"));
  }

  void theDllSetUpTreeUsesTheSameLevels() {
    Fixture f;
    QVERIFY(MakeFolderLevels(f.rh.host(), QStringLiteral("Z:"), f.rh.files.DesktopDirectory() + "\\",
                             {"KORIMX", "200310", "DLL"}));
    QVERIFY(f.DesktopHas(QStringLiteral("KORIMX/200310/DLL")));
    // On success the deepest level is the current folder. Callers use this as the working folder
    // for what they start next.
    QCOMPARE(f.rh.files.CurrentFolder(), f.rh.files.DesktopDirectory() + "\\KORIMX\\200310\\DLL");
    // Existing levels are entered unchanged.
    QVERIFY(MakeFolderLevels(f.rh.host(), QStringLiteral("Z:"), f.rh.files.DesktopDirectory() + "\\",
                             {"KORIMX", "200310", "DLL"}));
  }

  // The hand-off: the wait, the fall-backs and the quoting.
  void handOff_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("path");     // below the desktop, {D} prefix added
    QTest::addColumn<bool>("quoted");      // passed in quotes
    // "install" makes the whole folder beforehand, "issue" only the desktop, and "none" puts a
    // file where the tree would begin.
    QTest::addColumn<QString>("prepare");  // "install", "issue" or "none"
    QTest::addColumn<QString>("shown");    // the command line's folder
    QTest::addColumn<int>("lowMs");
    QTest::addColumn<int>("highMs");

    QTest::newRow("folder there: at once") << "home/Desktop"
                                           << "KORIMX\\200310\\FREE\\clock" << false << "install"
                                           << "{D}KORIMX\\200310\\FREE\\clock" << 0 << 100;
    QTest::newRow("blank, passed in quotes: waits unquoted, shown quoted")
        << "home/My Desktop"
        << "KORIMX\\200310\\FREE\\clock" << true << "install"
        << "\"{D}KORIMX\\200310\\FREE\\clock\"" << 0 << 100;
    // When the three seconds are over, the missing levels are made and the folder two levels up is
    // shown. It is there at once, so no second wait adds to the time.
    QTest::newRow("never made: the issue's folder after three seconds")
        << "home/Desktop"
        << "KORIMX\\200310\\FREE\\clock" << false << "issue"
        << "{D}KORIMX\\200310" << 3000 << 3100;
    // The quotes passed in belong to the install folder. The fall-back path is shown without them
    // even though it holds a blank.
    QTest::newRow("blank, never made: the issue's folder unquoted")
        << "home/My Desktop"
        << "KORIMX\\200310\\FREE\\clock" << true << "issue"
        << "{D}KORIMX\\200310" << 3000 << 3100;
    // Three seconds for the install folder and one more for the fall-back, which cannot be made
    // either; after that the root of the drive is shown.
    QTest::newRow("nothing can be made: the Windows drive's root after four seconds")
        << "home/Desktop"
        << "KORIMX\\200310\\FREE\\clock" << false << "none"
        << "Z:\\" << 4000 << 4100;
  }

  void handOff() {
    QFETCH(QString, desktop);
    QFETCH(QString, path);
    QFETCH(bool, quoted);
    QFETCH(QString, prepare);
    QFETCH(QString, shown);
    QFETCH(int, lowMs);
    QFETCH(int, highMs);

    Fixture f(desktop);
    const auto deskHost = f.rh.desktopFolder();
    if (prepare == "install") std::filesystem::create_directories(deskHost / "KORIMX/200310/FREE/clock");
    if (prepare == "issue") std::filesystem::create_directories(deskHost);
    if (prepare == "none") {  // a file where the desktop's tree would go
      std::filesystem::create_directories(deskHost);
      QFile blocker(QString::fromStdString((deskHost / "KORIMX").string()));
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString desk = f.rh.files.DesktopDirectory() + QLatin1Char('\\');
    QString argument = desk + path;
    if (quoted) argument = QLatin1Char('"') + argument + QLatin1Char('"');
    // Time is measured on the recorded clock. The bounds leave 100 ms above the nominal wait
    // because the clock moves in steps of 10.
    const std::int64_t t0 = f.rh.clock.now;
    // The folders needed for the fall-backs are enough here; file and kind play no part and keep
    // their defaults.
    InstallInput folders;
    folders.catalogFolder = QStringLiteral("FREE");
    folders.desktopFolder = DesktopFolder(f.rh.host());
    folders.windowsFolder = WindowsFolder(f.rh.host());
    OpenInstallFolder(f.rh.host(), folders, argument);
    const std::int64_t waited = f.rh.clock.now - t0;

    QCOMPARE(f.rh.shell.starts.size(), 1);
    QString expected = shown;
    expected.replace(QStringLiteral("{D}"), desk);
    QCOMPARE(f.rh.shell.starts[0].commandLine, QStringLiteral("Explorer.exe /e, ") + expected);
    QVERIFY2(waited >= lowMs && waited <= highMs, qPrintable(QString::number(waited)));
    // The fall-back makes the collection's folder as well, although it shows the level above it.
    if (prepare == "issue") QVERIFY(f.DesktopHas(QStringLiteral("KORIMX/200310/FREE")));
  }

  void aFolderThatArrivesDuringTheWaitIsShown() {
    Fixture f;
    const auto folder = f.rh.desktopFolder() / "KORIMX/200310/FREE/late";
    int polls = 0;
    // Real events are switched off, so the count depends only on the rounds of the wait.
    f.rh.desktop.runRealEvents = false;
    f.rh.desktop.onProcessEvents = [&] {
      // The folder appears in the 100th round. The wait must look again after each round and stop
      // there, so the final count is exactly 100.
      if (++polls == 100) std::filesystem::create_directories(folder);
    };
    QString path = f.rh.files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310\\FREE\\late");
    const QString plain = path;
    QVERIFY(WaitForFolder(f.rh.host(), path, 3));
    QCOMPARE(path, plain);  // no quotes: left unchanged
    QCOMPARE(polls, 100);
  }

  // The wait measures with wrap-around, so a counter passing 2^31 (or 2^32)
  // during it neither ends it early nor makes it endless.
  void theWaitSurvivesTheCounterWrapping_data() {
    QTest::addColumn<qint64>("start");
    // Both starts lie 1500 ms before the limit, so the counter passes it halfway through the
    // three-second wait.
    QTest::newRow("passing 2^31") << qint64(0x7FFFFFFFLL - 1500);
    QTest::newRow("passing 2^32") << qint64(0xFFFFFFFFLL - 1500);
  }

  void theWaitSurvivesTheCounterWrapping() {
    QFETCH(qint64, start);
    Fixture f;
    f.rh.clock.now = start;
    // The steps do not divide 3000: the first multiple of 7 that reaches it is 3003. The check
    // below therefore takes a range and not one exact value.
    f.rh.clock.step = 7;
    QString path = QStringLiteral("\"Z:\\no such folder\"");
    QVERIFY(!WaitForFolder(f.rh.host(), path, 3));
    // The quotes are removed from the caller's string even when the folder never appears, so what
    // follows works with the plain path.
    QCOMPARE(path, QStringLiteral("Z:\\no such folder"));
    const std::int64_t waited = f.rh.clock.now - start;
    QVERIFY2(waited >= 3000 && waited < 3100, qPrintable(QString::number(waited)));
  }
};

QTEST_GUILESS_MAIN(tst_Installer)
#include "tst_Installer.moc"
