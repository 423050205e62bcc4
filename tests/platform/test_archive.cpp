// Extraction of LZH and ZIP archives: methods and header levels byte for
// byte, Shift-JIS names, hostile archives, replacing files, failing writes,
// and the archive library's command line. Fixtures: tests/data/archive
// (make_fixtures.py says how they were made).
#include "platform/Archive.h"
#include "platform/ArchiveLibrary.h"
#include "platform/DiscFileSystem.h"

#include <QtTest>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korimax::ArchiveTestResult;
using korimax::EntryProblem;
using korimax::ExtractArchive;
using korimax::ExtractResult;

Q_DECLARE_METATYPE(EntryProblem)

namespace {

fs::path DataDir() { return fs::path(qEnvironmentVariable("KORIMAX_TEST_DATA").toStdString()) / "archive"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

// Every entry below root (not following links): relative name -> contents,
// "<dir>" for folders, "<link>" for links.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(fs::symlink_status(root))) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      tree[name] = "<link>";
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      tree[name] = "<dir>";
    } else {
      tree[name] = ReadAll(it->path());
    }
  }
  return tree;
}

std::string Describe(const std::map<std::string, std::string>& tree) {
  std::string out;
  for (const auto& [name, data] : tree) out += name + " (" + std::to_string(data.size()) + ") ";
  return out;
}

bool HasTemporaryFiles(const fs::path& root) {
  for (const auto& [name, data] : Tree(root))
    if (fs::path(name).filename().string().rfind(".korimax-", 0) == 0) return true;
  return false;
}

const char* kAbsoluteProbe = "/tmp/korimax-archive-absolute-probe.txt";
const char* kLinkProbe = "/tmp/korimax-archive-link-probe.txt";

// A scratch folder with the destination inside it and one file beside it.
struct Scratch {
  QTemporaryDir dir;
  fs::path root{dir.path().toStdString()};
  fs::path destination{root / "dest"};
  Scratch() {
    WriteAll(root / "beside.txt", "was here before\n");
    fs::remove(kAbsoluteProbe);
    fs::remove(kLinkProbe);
  }
  // Everything outside the destination, which must not change.
  std::map<std::string, std::string> Outside() const {
    auto tree = Tree(root);
    for (auto it = tree.begin(); it != tree.end();)
      it = (it->first == "dest" || it->first.rfind("dest/", 0) == 0) ? tree.erase(it) : std::next(it);
    return tree;
  }
};

}  // namespace

class TestArchive : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
    QVERIFY2(fs::is_directory(DataDir() / "original"), DataDir().c_str());
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QByteArray>("storedName");  // how the archive spells 表示.txt
    const QByteArray sjis = QByteArray("\x95\x5c\x8e\xa6.txt");
    for (const char* method : {"lh0", "lh5", "lh6", "lh7"})
      for (int level = 0; level <= 2; ++level) {
        const QString name = QStringLiteral("lzh/%1_h%2.lzh").arg(QLatin1String(method)).arg(level);
        QTest::addRow("%s header level %d", method, level) << name << sjis;
      }
    QTest::addRow("zip, Shift-JIS names, one with a backslash") << "zip/sjis.zip" << sjis;
    QTest::addRow("zip, names flagged UTF-8") << "zip/utf8.zip" << QByteArray("表示.txt");
  }
  void roundTrip() {
    QFETCH(QString, archive);
    QFETCH(QByteArray, storedName);
    const fs::path path = DataDir() / archive.toStdString();
    QVERIFY2(QByteArray::fromStdString(ReadAll(path)).contains(storedName), "fixture lost its name bytes");

    Scratch s;
    const ExtractResult r = ExtractArchive(path, s.destination / "sub" / "deeper");
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(r.message.isEmpty());
    QCOMPARE(r.filesWritten, 4);
    const auto expected = Tree(DataDir() / "original");
    const auto got = Tree(s.destination / "sub" / "deeper");
    QVERIFY2(got == expected, ("got: " + Describe(got) + "\nwant: " + Describe(expected)).c_str());
  }

  // Testing reads every entry's data and names what extraction would refuse,
  // without writing anything.
  void testArchive_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<EntryProblem>>("problems");
    QTest::addColumn<QStringList>("names");  // of the entries with problems
    using P = EntryProblem;
    for (const char* a : {"lzh/lh0_h0.lzh", "lzh/lh5_h1.lzh", "lzh/lh6_h2.lzh", "lzh/lh7_h0.lzh",
                          "zip/sjis.zip", "zip/utf8.zip"})
      QTest::addRow("%s", a) << a << true << 4 << QList<P>{} << QStringList{};
    const QString probe = QString::fromLatin1(kAbsoluteProbe);
    QTest::addRow("zip absolute") << "hostile/absolute.zip" << true << 2 << QList<P>{P::UnsafeName} << QStringList{probe};
    QTest::addRow("lzh ..") << "hostile/dotdot.lzh" << true << 2 << QList<P>{P::UnsafeName} << QStringList{"../x.txt"};
    QTest::addRow("zip drive") << "hostile/drive.zip" << true << 2 << QList<P>{P::UnsafeName} << QStringList{"C:/x.txt"};
    QTest::addRow("zip link") << "hostile/symlink.zip" << true << 3 << QList<P>{P::Link} << QStringList{"link"};
    QTest::addRow("lzh link") << "hostile/symlink.lzh" << true << 3 << QList<P>{P::Link} << QStringList{"link"};
    QTest::addRow("zip file without a name") << "hostile/noname.zip" << true << 2 << QList<P>{P::SpecialFile} << QStringList{"."};
    QTest::addRow("zip encrypted") << "hostile/encrypted.zip" << true << 2 << QList<P>{P::Encrypted} << QStringList{"secret.txt"};
    // libarchive gives no name it cannot convert; an LZH is not read past it.
    QTest::addRow("zip undecodable name") << "hostile/undecodable.zip" << true << 2 << QList<P>{P::UndecodableName} << QStringList{""};
    QTest::addRow("lzh undecodable name") << "hostile/undecodable.lzh" << false << 0 << QList<P>{P::UndecodableName} << QStringList{""};
    QTest::addRow("zip CRC") << "hostile/crc.zip" << false << 1 << QList<P>{P::CorruptData} << QStringList{"victim.txt"};
    QTest::addRow("lzh CRC") << "hostile/crc.lzh" << false << 1 << QList<P>{P::CorruptData} << QStringList{"victim.txt"};
    QTest::addRow("lzh lh5 data") << "hostile/corrupt_lh5.lzh" << false << 4 << QList<P>{P::CorruptData} << QStringList{"表示.txt"};
    QTest::addRow("zip truncated") << "hostile/truncated.zip" << false << 1 << QList<P>{P::Truncated} << QStringList{"victim.txt"};
    QTest::addRow("lzh truncated") << "hostile/truncated.lzh" << false << 1 << QList<P>{P::Truncated} << QStringList{"victim.txt"};
  }
  void testArchive() {
    QFETCH(QString, archive);
    QFETCH(bool, whole);
    QFETCH(int, entries);
    QFETCH(QList<EntryProblem>, problems);
    QFETCH(QStringList, names);
    const ArchiveTestResult r = korimax::TestArchive(DataDir() / archive.toStdString());
    QVERIFY(r.opened);
    QCOMPARE(r.whole, whole);
    QCOMPARE(r.entries, entries);
    QList<EntryProblem> gotProblems;
    for (const auto& p : r.problems) {
      gotProblems << p.problem;
      QVERIFY2(!p.message.isEmpty() && !p.message.contains(QLatin1Char('\n')), qPrintable(p.message));
    }
    QCOMPARE(gotProblems, problems);
    for (int i = 0; i < names.size(); ++i) {
      QCOMPARE(r.problems[i].name, names[i]);
      // A message names the entry, or the archive when the entry has no name.
      const QString named = names[i].isEmpty() ? QFileInfo(archive).fileName() : names[i];
      QVERIFY2(r.problems[i].message.contains(named), qPrintable(r.problems[i].message));
    }
    QCOMPARE(r.ok(), problems.isEmpty());
    QCOMPARE(r.message.isEmpty(), problems.isEmpty());
    if (!problems.isEmpty()) QCOMPARE(r.message, r.problems.front().message);
  }

  void testArchiveNotAnArchive() {
    Scratch s;
    ArchiveTestResult r = korimax::TestArchive(s.root / "none.lzh");
    QVERIFY(!r.opened && !r.whole && !r.ok());
    QCOMPARE(r.message, QStringLiteral("書庫が見つかりません: none.lzh"));
    WriteAll(s.root / "text.zip", "hello");
    r = korimax::TestArchive(s.root / "text.zip");
    QVERIFY(!r.opened && !r.whole && !r.ok());
    QCOMPARE(r.message, QStringLiteral("書庫が壊れています: text.zip"));
  }

  // Names are decoded under UTF-8 even when the process's character type is
  // plain C (the program sets a UTF-8 one, a thread of a host may not).
  void decodesUnderCLocale() {
    Scratch s;
    std::setlocale(LC_CTYPE, "C");
    const ExtractResult r = ExtractArchive(DataDir() / "lzh" / "lh5_h0.lzh", s.destination);
    const ArchiveTestResult t = korimax::TestArchive(DataDir() / "zip" / "sjis.zip");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY2(t.ok(), qPrintable(t.message));
    QCOMPARE(Tree(s.destination), Tree(DataDir() / "original"));
  }

  // Nothing lands outside the destination; the harmless entry beside the
  // hostile one is still unpacked; the refusal is reported.
  void hostile_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("expected");  // what the destination holds afterwards
    const QStringList good{"good.txt"};
    QTest::addRow("zip absolute name") << "absolute.zip" << good;
    QTest::addRow("lzh absolute name") << "absolute.lzh" << good;
    QTest::addRow("zip ../x") << "dotdot.zip" << good;
    QTest::addRow("lzh ..\\x") << "dotdot.lzh" << good;
    QTest::addRow("zip a/../../x") << "nested_dotdot.zip" << good;
    QTest::addRow("lzh ソ\\..\\..\\x") << "nested_dotdot.lzh" << good;
    QTest::addRow("zip ..\\x") << "backslash_dotdot.zip" << good;
    QTest::addRow("zip C:\\x") << "drive.zip" << good;
    QTest::addRow("lzh C:\\x") << "drive.lzh" << good;
    // The link is not made, so the file after it lands in a real folder.
    const QStringList throughLink{"good.txt", "link", "link/x.txt"};
    QTest::addRow("zip link to .. then a file through it") << "symlink.zip" << throughLink;
    QTest::addRow("lzh link to .. then a file through it") << "symlink.lzh" << throughLink;
    QTest::addRow("zip link to /tmp then a file through it")
        << "symlink_absolute.zip"
        << QStringList{"abs", "abs/korimax-archive-link-probe.txt", "good.txt"};
  }
  void hostile() {
    QFETCH(QString, archive);
    QFETCH(QStringList, expected);
    Scratch s;
    const auto before = s.Outside();
    const ExtractResult r = ExtractArchive(DataDir() / "hostile" / archive.toStdString(), s.destination);
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(!r.message.contains(QLatin1Char('\n')));
    QCOMPARE(s.Outside(), before);
    QVERIFY(!fs::exists(fs::symlink_status(kAbsoluteProbe)));
    QVERIFY(!fs::exists(fs::symlink_status(kLinkProbe)));

    QStringList names;
    for (const auto& [name, data] : Tree(s.destination)) {
      QVERIFY2(data != "<link>", name.c_str());
      names << QString::fromStdString(name);
    }
    QCOMPARE(names, expected);
    QCOMPARE(ReadAll(s.destination / "good.txt"), std::string("stays inside\n"));
  }

  // Data that fails its check or ends early never replaces the file that was
  // there, and leaves no partial or temporary file.
  void corruptData_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("victim");
    QTest::addRow("zip CRC error") << "crc.zip" << "victim.txt";
    QTest::addRow("lzh CRC error, stored") << "crc.lzh" << "victim.txt";
    QTest::addRow("lzh lh5 data changed") << "corrupt_lh5.lzh" << "表示.txt";
    QTest::addRow("zip truncated") << "truncated.zip" << "victim.txt";
    QTest::addRow("lzh truncated") << "truncated.lzh" << "victim.txt";
  }
  void corruptData() {
    QFETCH(QString, archive);
    QFETCH(QString, victim);
    Scratch s;
    const fs::path target = s.destination / victim.toStdString();
    WriteAll(target, "the old, whole file\n");
    const ExtractResult r = ExtractArchive(DataDir() / "hostile" / archive.toStdString(), s.destination);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("書庫が壊れています: ")), qPrintable(r.message));
    QCOMPARE(ReadAll(target), std::string("the old, whole file\n"));
    QVERIFY(!HasTemporaryFiles(s.root));
  }

  // Yes to all: files of the same name are replaced, a link at a file's name
  // is replaced by the file without touching what it pointed to, and a link
  // at a folder's name is not entered.
  void replacesExisting() {
    Scratch s;
    WriteAll(s.destination / "表示.txt", std::string(5000, 'x'));  // longer than the new one
    WriteAll(s.root / "elsewhere.txt", "not to be overwritten\n");
    fs::create_directories(s.destination / "ソフト");
    fs::create_symlink(s.root / "elsewhere.txt", s.destination / "ソフト" / "data.bin");
    WriteAll(s.destination / "mine.txt", "the reader's own file\n");
    const auto before = s.Outside();

    const ExtractResult r = ExtractArchive(DataDir() / "lzh" / "lh7_h2.lzh", s.destination);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY2(s.Outside() == before, (Describe(s.Outside()) + " / " + Describe(before)).c_str());
    auto expected = Tree(DataDir() / "original");
    expected["mine.txt"] = "the reader's own file\n";
    QCOMPARE(Tree(s.destination), expected);
  }

  void linkedFolderIsNotEntered() {
    Scratch s;
    fs::create_directories(s.root / "outside");
    fs::create_directories(s.destination);
    fs::create_directory_symlink(s.root / "outside", s.destination / "ソフト");
    const ExtractResult r = ExtractArchive(DataDir() / "zip" / "sjis.zip", s.destination);
    QVERIFY(!r.ok);
    QVERIFY(Tree(s.root / "outside").empty());
    QCOMPARE(r.filesWritten, 2);  // 表示.txt and empty.txt
    QCOMPARE(ReadAll(s.destination / "表示.txt"), ReadAll(DataDir() / "original" / "表示.txt"));
  }

  // A write that fails stops the extraction: nothing half-written, the old
  // file intact. RLIMIT_FSIZE makes writes past 2 KiB fail as a full disk would.
  void failingWriteStops() {
    Scratch s;
    WriteAll(s.destination / "ソフト" / "予定表.txt", "old schedule\n");
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 2048;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExtractResult r = ExtractArchive(DataDir() / "lzh" / "lh5_h1.lzh", s.destination);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("ソフト/予定表.txt")), qPrintable(r.message));
    QCOMPARE(r.filesWritten, 1);  // 表示.txt (1440 bytes) fits, the 3240-byte file does not
    QCOMPARE(ReadAll(s.destination / "ソフト" / "予定表.txt"), std::string("old schedule\n"));
    QVERIFY(!fs::exists(s.destination / "ソフト" / "data.bin"));  // stopped, not skipped
    QVERIFY(!HasTemporaryFiles(s.root));
  }

  void unwritableDestination_data() {
    QTest::addColumn<bool>("readOnlyFolder");  // else a file stands where the folder goes
    QTest::addRow("a file in the way") << false;
    QTest::addRow("a read-only folder") << true;
  }
  void unwritableDestination() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && geteuid() == 0) QSKIP("permissions do not bind root");
    Scratch s;
    fs::path destination;
    if (readOnlyFolder) {
      fs::create_directories(s.destination);
      fs::permissions(s.destination, fs::perms::owner_read | fs::perms::owner_exec);
      destination = s.destination;
    } else {
      WriteAll(s.destination, "a file\n");
      destination = s.destination / "sub";
    }
    const auto before = Tree(s.root);
    const ExtractResult r = ExtractArchive(DataDir() / "zip" / "utf8.zip", destination);
    fs::permissions(s.destination, fs::perms::owner_all);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("書き込めません: ")), qPrintable(r.message));
    QCOMPARE(r.filesWritten, 0);
    QCOMPARE(Tree(s.root), before);
  }

  void notAnArchive_data() {
    QTest::addColumn<QString>("content");  // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::addRow("missing") << QString() << QStringLiteral("書庫が見つかりません: x.lzh");
    QTest::addRow("text") << QStringLiteral("hello") << QStringLiteral("書庫が壊れています: x.lzh");
  }
  void notAnArchive() {
    QFETCH(QString, content);
    QFETCH(QString, message);
    Scratch s;
    if (!content.isEmpty()) WriteAll(s.root / "x.lzh", content.toStdString());
    const ExtractResult r = ExtractArchive(s.root / "x.lzh", s.destination);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QVERIFY(!fs::exists(s.destination));
  }

  // The library's command line, with Windows paths mapped by the disc file
  // system (drive Z: is the host root).
  void libraryCommandLine_data() {
    QTest::addColumn<QString>("commandLine");  // %1: archive, %2: destination folder
    QTest::addColumn<bool>("succeeds");
    QTest::addRow("the installer's form") << "E -a1 \"%1\" \"%2\\\"" << true;
    QTest::addRow("lower-case verb, no switch") << "e \"%1\" \"%2\\\"" << true;
    QTest::addRow("unknown verb") << "D -a1 \"%1\" \"%2\\\"" << false;
    QTest::addRow("no destination") << "E -a1 \"%1\"" << false;
    QTest::addRow("corrupt archive") << "E -a1 \"%1.broken\" \"%2\\\"" << false;
  }
  void libraryCommandLine() {
    QFETCH(QString, commandLine);
    QFETCH(bool, succeeds);
    Scratch s;
    // A destination with a blank, as a desktop path may have.
    const fs::path folder = s.root / "My Desktop" / "clock";
    fs::copy_file(DataDir() / "lzh" / "lh6_h0.lzh", s.root / "clock.lzh");
    WriteAll(s.root / "clock.lzh.broken", ReadAll(s.root / "clock.lzh").substr(0, 700));
    korimax::DiscFileSystem files({s.root / "disc", QLatin1Char('Q'), s.root / "home"});
    auto windows = [](const fs::path& p) {
      return QStringLiteral("Z:") + QString::fromStdString(p.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    korimax::BuiltInArchiveLibrary library(files);
    QVERIFY(library.Available());
    library.UnlhaSetCursorMode(1);
    library.UnlhaSetBackGroundMode(0);
    QCOMPARE(library.CursorMode(), 1);
    QCOMPARE(library.BackGroundMode(), 0);

    QString output = QStringLiteral("untouched");
    const int answer = library.Unlha(
        commandLine.replace(QLatin1String("%1"), windows(s.root / "clock.lzh"))
            .replace(QLatin1String("%2"), windows(folder)),
        &output);
    QCOMPARE(library.UnlhaGetRunning(), 0);
    if (!succeeds) {
      QVERIFY(answer != 0);
      QVERIFY(!output.isEmpty() && output != QStringLiteral("untouched"));
      QVERIFY(!output.contains(QLatin1Char('\n')));
      QVERIFY(Tree(folder) != Tree(DataDir() / "original"));
    } else {
      QVERIFY2(answer == 0, qPrintable(output));
      QVERIFY(output.isEmpty());
      QCOMPARE(Tree(folder), Tree(DataDir() / "original"));
    }
  }
};

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
