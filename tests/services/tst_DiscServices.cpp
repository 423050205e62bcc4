// The shared disc procedures: paths under the program folder, probes, field
// splitting, the foreground title and the shell's open action.
#include "services/Caption.h"
#include "services/DiscServices.h"

#include "platform/Errors.h"
#include "services/ProgramState.h"
#include "tests/support/RecordingHost.h"

#include <QTest>

#include <filesystem>

using namespace korimax;
using korimax::test::RecordingHost;
namespace fs = std::filesystem;

namespace {

// A file system that only names its folders, for program folders that are
// not a drive root and for answers the disc file system never gives.
class NamedFolders : public FileSystem {
 public:
  // Whatever a test stores here comes back unaltered from the three getters below, so the services
  // under test see the raw platform answer. A member left unset is a null string, which stands for
  // a folder the platform could not name.
  QString programFolder, windowsDirectory, desktopDirectory;

  QString ProgramFolder() const override { return programFolder; }
  QString WindowsDirectory() const override { return windowsDirectory; }
  QString DesktopDirectory() const override { return desktopDirectory; }
  QString Dir(const QString&, int) const override { return QString(); }
  bool MakeFolder(const QString&) override { return false; }
  bool ChangeFolder(const QString&) override { return false; }
  bool ChangeDrive(const QString&) override { return false; }
  bool CopyFile(const QString&, const QString&) override { return false; }
  QChar CurrentDrive() const override { return QLatin1Char('C'); }
  QString CurrentFolder() const override { return u"C:\\"_qs; }
  std::optional<QByteArray> ReadFile(const QString&, std::int64_t) const override { return std::nullopt; }
  std::int64_t FileLength(const QString&) const override { return -1; }
  std::filesystem::path HostPath(const QString&, HostUse) const override { return {}; }
};

// Joins the settable folders to the recording doubles for the other interfaces. The host is built
// from the two members above it, and members are initialised in the order of declaration, so it
// has to stay last.
struct NamedHost {
  RecordingHost recording;
  NamedFolders files;
  Host host{files, recording.shell, recording.desktop, recording.clock, recording.pictures, recording.unlha};
};

// Writes an absolute host path the way the Z: drive shows it: /tmp/x/Desktop becomes
// Z:\tmp\x\Desktop. The path must be absolute, because the backslash after the colon comes from
// its leading slash.
QString OnZ(const fs::path& host) {
  return QStringLiteral("Z:") + QString::fromStdString(host.string()).replace('/', '\\');
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row. Hosts are local to the test functions, so a row starts with fresh folders, logs and current
// directories and cannot lean on the row before it.
class tst_DiscServices : public QObject {
  Q_OBJECT

 private slots:
  void appFilePath_data();
  void appFilePath();
  void fileExists();
  void parentFolder_data();
  void parentFolder();
  void windowsAndDesktopFolder_data();
  void windowsAndDesktopFolder();
  void folderLongerThanTheBuffer();
  void foldersOfTheDiscHost();
  void trimBlanks_data();
  void trimBlanks();
  void quoteIfSpaced_data();
  void quoteIfSpaced();
  void splitFields_data();
  void splitFields();
  void splitFieldsOverflow();
  void foregroundTitle_data();
  void foregroundTitle();
  void openDocument_data();
  void openDocument();
  void openDocumentKeepsTheCurrentDrive();
  void readTextFileAndPictures();
};

void tst_DiscServices::appFilePath_data() {
  QTest::addColumn<QString>("programFolder");
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QString>("path");

  QTest::newRow("drive root") << u"Q:\\"_qs << u"MENU\\TOP.bmp"_qs << u"Q:\\MENU\\TOP.bmp"_qs;
  QTest::newRow("folder below a root") << u"C:\\CD"_qs << u"MENU\\TOP.bmp"_qs << u"C:\\CD\\MENU\\TOP.bmp"_qs;
  QTest::newRow("empty, drive root") << u"Q:\\"_qs << QString() << u"Q:\\"_qs;
  QTest::newRow("empty, folder") << u"C:\\CD"_qs << QString() << u"C:\\CD\\"_qs;
  // Joining is plain text work: outer blanks, dot-dot parts and forward slashes survive. The next
  // row needs this too, since what follows the program's name there is a list of arguments with
  // quotes in it.
  QTest::newRow("appended unchanged") << u"Q:\\"_qs << u" a\\..\\b/c "_qs << u"Q:\\ a\\..\\b/c "_qs;
  QTest::newRow("command line after the path") << u"C:\\CD"_qs << u"LHASA017\\LHASA.EXE -a- -d\"x\""_qs
                                               << u"C:\\CD\\LHASA017\\LHASA.EXE -a- -d\"x\""_qs;
}

void tst_DiscServices::appFilePath() {
  QFETCH(QString, programFolder);
  QFETCH(QString, relative);
  QFETCH(QString, path);
  NamedHost named;
  named.files.programFolder = programFolder;
  QCOMPARE(AppFilePath(named.host, relative), path);
}

void tst_DiscServices::fileExists() {
  RecordingHost r;
  r.WriteDiscFile(u"Readme.txt"_qs, "x");
  r.WriteDiscFile(u"MENU\\.hidden.bmp"_qs, "x");
  const fs::path ro = r.WriteDiscFile(u"MENU\\orgBG.bmp"_qs, "x");
  // This replaces the whole mode, leaving a file that can be read but not written. The probe has
  // to find it all the same.
  fs::permissions(ro, fs::perms::owner_read);
  fs::create_directories(r.discFolder() / "ICON");

  QVERIFY(FileExists(r.host(), u"Q:\\README.TXT"_qs));
  QVERIFY(FileExists(r.host(), AppFilePath(r.host(), u"MENU\\orgbg.bmp"_qs)));  // read-only
  QVERIFY(FileExists(r.host(), u"Q:\\MENU\\*.bmp"_qs));
  // Folders do not count as files, and neither does a name with a leading dot, even though the
  // disc holds both. An empty path is answered with false as well.
  QVERIFY(!FileExists(r.host(), u"Q:\\ICON"_qs));
  QVERIFY(!FileExists(r.host(), u"Q:\\MENU\\.hidden.bmp"_qs));
  QVERIFY(!FileExists(r.host(), u"Q:\\MENU\\*.jpg"_qs));
  QVERIFY(!FileExists(r.host(), u"Q:\\MENU\\gone.bmp"_qs));
  QVERIFY(!FileExists(r.host(), QString()));
  // Adds the write permission back to the mode set above, so the file is not left read-only when
  // the test is over.
  fs::permissions(ro, fs::perms::owner_write, fs::perm_options::add);
}

void tst_DiscServices::parentFolder_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("parent");

  QTest::newRow("one level") << u"SETUP\\SETUP.EXE"_qs << u"SETUP"_qs;
  QTest::newRow("two levels") << u"WALL\\WALL1\\WALL1.ini"_qs << u"WALL\\WALL1"_qs;
  QTest::newRow("no backslash") << u"ICON"_qs << QString();
  QTest::newRow("trailing backslash") << u"A\\B\\"_qs << u"A\\B"_qs;
  // The only backslash is at index 0, so nothing stands in front of it and the parent is empty,
  // the same answer as for a path without a backslash.
  QTest::newRow("leading backslash only") << u"\\ABC"_qs << QString();
  QTest::newRow("a single backslash") << u"\\"_qs << QString();
  // Cutting at the last backslash alone would leave A with one backslash behind it. The expected
  // parent is plain A, so a separator left at the end of the result goes too.
  QTest::newRow("two trailing backslashes") << u"A\\\\"_qs << u"A"_qs;
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("full path") << u"Q:\\MENU\\TOP.bmp"_qs << u"Q:\\MENU"_qs;
  QTest::newRow("slash is ordinary") << u"A/B"_qs << QString();
  // The search looks at the last 261 characters. With 260 letters behind it the backslash is the
  // 261st from the end and is found; with 261 letters, in the next row, it is the 262nd and the
  // parent is empty.
  QTest::newRow("backslash within the last 261 characters") << u"A\\"_qs + QString(260, 'b') << u"A"_qs;
  QTest::newRow("backslash further to the front is not found") << u"A\\"_qs + QString(261, 'b') << QString();
  // The limit concerns the distance from the end, not the length of the path: here the backslash
  // is second to last, so all 32,000 characters in front of it are returned.
  QTest::newRow("long path, near backslash") << QString(32000, 'a') + u"\\b"_qs << QString(32000, 'a');
}

void tst_DiscServices::parentFolder() {
  QFETCH(QString, path);
  QFETCH(QString, parent);
  QCOMPARE(ParentFolder(path), parent);
}

void tst_DiscServices::windowsAndDesktopFolder_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("folder");

  QTest::newRow("folder gets a backslash") << u"C:\\WINDOWS"_qs << u"C:\\WINDOWS\\"_qs;
  QTest::newRow("root stays") << u"C:\\"_qs << u"C:\\"_qs;
  // The explicit length of 11 keeps the NUL and the four letters behind it in the string; without
  // it fromUtf16 would stop at the NUL and the row would test nothing. The backslash is added
  // after the cut.
  QTest::newRow("cut at NUL") << QString::fromUtf16(u"C:\\WIN\0junk", 11) << u"C:\\WIN\\"_qs;
  // An empty answer still gets its backslash, so callers receive a lone backslash and not an empty
  // string when the folder is unknown.
  QTest::newRow("nothing named") << QString() << u"\\"_qs;
  QTest::newRow("Japanese name") << u"C:\\WINDOWS\\デスクトップ"_qs << u"C:\\WINDOWS\\デスクトップ\\"_qs;
}

void tst_DiscServices::windowsAndDesktopFolder() {
  QFETCH(QString, answer);
  QFETCH(QString, folder);
  NamedHost named;
  named.files.windowsDirectory = answer;
  named.files.desktopDirectory = answer;
  QCOMPARE(WindowsFolder(named.host), folder);
  QCOMPARE(DesktopFolder(named.host), folder);
}

void tst_DiscServices::folderLongerThanTheBuffer() {
  // The old calls filled fixed buffers: a folder that does not fit is one
  // the platform cannot name, never a folder cut short.
  NamedHost named;
  // The two limits differ. Three characters of root and 251 letters fill 255 places with the NUL,
  // while the desktop path of 3 and 256 letters fills 260. Both still fit and come back whole with
  // a backslash added.
  const QString windows = u"C:\\"_qs + QString(251, 'w');  // 254 characters and the NUL
  const QString desktop = u"C:\\"_qs + QString(256, 'd');  // 259 characters and the NUL
  named.files.windowsDirectory = windows;
  named.files.desktopDirectory = desktop;
  QCOMPARE(WindowsFolder(named.host), windows + u"\\"_qs);
  QCOMPARE(DesktopFolder(named.host), desktop + u"\\"_qs);
  // One more letter in each leaves no place for the NUL. The result is then the lone backslash
  // that an unnamed folder gives.
  named.files.windowsDirectory = windows + u"w"_qs;
  named.files.desktopDirectory = desktop + u"d"_qs;
  QCOMPARE(WindowsFolder(named.host), u"\\"_qs);
  QCOMPARE(DesktopFolder(named.host), u"\\"_qs);
}

void tst_DiscServices::foldersOfTheDiscHost() {
  RecordingHost r;
  QCOMPARE(DesktopFolder(r.host()), OnZ(r.desktopFolder()) + u"\\"_qs);
  QCOMPARE(WindowsFolder(r.host()), u"Z:\\WINDOWS\\"_qs);
  QCOMPARE(AppFilePath(r.host(), u"MENU\\TOP.bmp"_qs), u"Q:\\MENU\\TOP.bmp"_qs);
  QVERIFY(!fs::exists(r.desktopFolder()));  // asking makes nothing
}

void tst_DiscServices::trimBlanks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("trimmed");

  // Only the ordinary space U+0020 counts as a blank, and only at the ends. QString::trimmed could
  // not replace this, since it would also take the tabs, the line feed and the ideographic space
  // that the later rows keep.
  QTest::newRow("blanks at both ends") << u"  [2:GRAPH]3  "_qs << u"[2:GRAPH]3"_qs;
  QTest::newRow("inner blanks stay") << u" a  b "_qs << u"a  b"_qs;
  QTest::newRow("tabs stay") << u"\t a \t"_qs << u"\t a \t"_qs;
  QTest::newRow("ideographic space stays") << u"\u3000a\u3000"_qs << u"\u3000a\u3000"_qs;
  QTest::newRow("line feed stays") << u"a \n"_qs << u"a \n"_qs;
  QTest::newRow("only blanks") << u"   "_qs << QString();
}

void tst_DiscServices::trimBlanks() {
  QFETCH(QString, text);
  QFETCH(QString, trimmed);
  QCOMPARE(TrimBlanks(text), trimmed);
}

void tst_DiscServices::quoteIfSpaced_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("quoted");

  // A space or a comma anywhere brings on the quotes. Quotes already present are not looked at, so
  // a quoted text with a space in it ends up with two pairs, and an empty text stays empty instead
  // of becoming a pair of quotes.
  QTest::newRow("blank") << u"C:\\Program Files\\X"_qs << u"\"C:\\Program Files\\X\""_qs;
  QTest::newRow("comma only") << u"a,b"_qs << u"\"a,b\""_qs;
  QTest::newRow("neither") << u"C:\\WINDOWS"_qs << u"C:\\WINDOWS"_qs;
  QTest::newRow("already quoted is wrapped again") << u"\"a b\""_qs << u"\"\"a b\"\""_qs;
  QTest::newRow("tab is not a blank") << u"a\tb"_qs << u"a\tb"_qs;
  QTest::newRow("ideographic space is not a blank") << u"a\u3000b"_qs << u"a\u3000b"_qs;
  QTest::newRow("empty") << QString() << QString();
}

void tst_DiscServices::quoteIfSpaced() {
  QFETCH(QString, text);
  QFETCH(QString, quoted);
  QCOMPARE(QuoteIfSpaced(text), quoted);
  // The number overload gives plain decimal digits with a minus sign where needed. These two
  // checks do not use the row's data and simply repeat with each row.
  QCOMPARE(QuoteIfSpaced(200310LL), u"200310"_qs);
  QCOMPARE(QuoteIfSpaced(-1LL), u"-1"_qs);
}

void tst_DiscServices::splitFields_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("delimiter");
  QTest::addColumn<bool>("absent");
  QTest::addColumn<QStringList>("fields");

  QTest::newRow("adjacent delimiters") << u"a~b~~c"_qs << u"~"_qs << false << QStringList{"a", "b", "", "c"};
  QTest::newRow("no delimiter") << u"abc"_qs << u"~"_qs << false << QStringList{"abc"};
  // Empty text still makes a list of one empty string. That differs from the empty delimiter in
  // the last two rows, where there is no list at all, whatever the text.
  QTest::newRow("empty text is one empty element") << QString() << u"~"_qs << false << QStringList{""};
  QTest::newRow("leading and trailing") << u"~a~"_qs << u"~"_qs << false << QStringList{"", "a", ""};
  QTest::newRow("delimiter alone") << u"~"_qs << u"~"_qs << false << QStringList{"", ""};
  QTest::newRow("blanks kept") << u" Letters ~  ~notes"_qs << u"~"_qs << false
                               << QStringList{" Letters ", "  ", "notes"};
  QTest::newRow("colon") << u"1:NET:ネット"_qs << u":"_qs << false << QStringList{"1", "NET", "ネット"};
  QTest::newRow("case-sensitive") << u"aXbxc"_qs << u"x"_qs << false << QStringList{"aXb", "c"};
  QTest::newRow("fullwidth tilde is not a tilde")
      << u"a\uFF5Eb"_qs << u"~"_qs << false << QStringList{"a\uFF5Eb"};
  QTest::newRow("empty delimiter is absent") << u"a~b"_qs << QString() << true << QStringList{};
  QTest::newRow("empty delimiter, empty text") << QString() << QString() << true << QStringList{};
}

void tst_DiscServices::splitFields() {
  QFETCH(QString, text);
  QFETCH(QString, delimiter);
  QFETCH(bool, absent);
  QFETCH(QStringList, fields);
  // The answer has two layers: the outer result says whether a run-time error occurred, the
  // optional inside it whether there is a list. An empty delimiter is a success without a list, so
  // the list is compared only when present.
  const auto split = SplitFields(text, delimiter);
  QVERIFY(split.ok());
  QCOMPARE(!split->has_value(), absent);
  if (*split) QCOMPARE(**split, fields);
}

void tst_DiscServices::splitFieldsOverflow() {
  // The delimiter is character 32,767, the last place allowed, and the empty field behind it still
  // counts, giving two. Length alone is no error, as the 40,000 letters without a delimiter show;
  // one more letter after this delimiter is.
  const QString limit = QString(32766, 'a') + u"~"_qs;
  QCOMPARE(SplitFields(limit, u"~"_qs).value()->size(), 2);
  QCOMPARE(SplitFields(QString(40000, 'a'), u"~"_qs).value(),
           std::optional(QStringList{QString(40000, 'a')}));
  const auto past = SplitFields(limit + u"a"_qs, u"~"_qs);
  QVERIFY2(!past.ok(), "no overflow past 32,767 characters");
  QCOMPARE(past.error().text, RunErrorText(RunError::Overflow));
  QCOMPARE(past.error().number, 6);
}

void tst_DiscServices::foregroundTitle_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("result");

  QTest::newRow("caption with its trailing blank") << kCaption << kCaption;
  QTest::newRow("no window in front") << QString() << QString();
  QTest::newRow("127 ASCII bytes arrive") << QString(127, 'a') << QString(127, 'a');
  QTest::newRow("longer ASCII is cut") << QString(200, 'a') << QString(127, 'a');
  // The title is limited to 127 bytes in the code page, not 127 characters. A kanji takes two
  // bytes, so 63 of them and the a make 127 and the b is dropped.
  QTest::newRow("63 kanji and a letter make 127 bytes")
      << QString(63, u'漢') + u"ab"_qs << QString(63, u'漢') + u"a"_qs;
  // One byte for the a and 126 for 63 kanji fill the limit, so the 64th is left out whole.
  QTest::newRow("a kanji that does not fit is left out")
      << u"a"_qs + QString(64, u'漢') << u"a"_qs + QString(63, u'漢');
  QTest::newRow("halfwidth kana take one byte") << QString(130, u'ｱ') << QString(127, u'ｱ');
  QTest::newRow("cut at NUL") << QString::fromUtf16(u"ab\0cd", 5) << u"ab"_qs;
  // The emoji is two UTF-16 units but counts as one byte, so it follows 126 letters as the 127th
  // byte and keeps both its units. Only the b is lost.
  QTest::newRow("a character outside the code page takes one byte")
      << QString(126, 'a') + u"\U0001F600b"_qs << QString(126, 'a') + u"\U0001F600"_qs;
  QTest::newRow("no half of a surrogate pair at the cut")
      << QString(127, 'a') + u"\U0001F600"_qs << QString(127, 'a');
}

void tst_DiscServices::foregroundTitle() {
  QFETCH(QString, title);
  QFETCH(QString, result);
  RecordingHost r;
  r.desktop.foregroundTitle = title;
  QCOMPARE(ForegroundTitle(r.host()), result);
}

void tst_DiscServices::openDocument_data() {
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("workingFolder");
  QTest::addColumn<QString>("discFolderAfter");  // current folder of Q: afterwards

  QTest::newRow("read-me in the program folder")
      << u"Readme.txt"_qs << u"Q:\\Readme.txt"_qs << u"Q:\\"_qs << u"Q:\\"_qs;
  QTest::newRow("set-up program enters its folder")
      << u"SETUP\\SETUP.EXE"_qs << u"Q:\\SETUP\\SETUP.EXE"_qs << u"Q:\\SETUP"_qs << u"Q:\\SETUP"_qs;
  QTest::newRow("a folder of the disc") << u"ICON"_qs << u"Q:\\ICON"_qs << u"Q:\\"_qs << u"Q:\\"_qs;
  QTest::newRow("two levels enter the outer folder")
      << u"WALL\\JPEG"_qs << u"Q:\\WALL\\JPEG"_qs << u"Q:\\WALL"_qs << u"Q:\\WALL"_qs;
  QTest::newRow("folder part in another case")
      << u"setup\\setup.exe"_qs << u"Q:\\setup\\setup.exe"_qs << u"Q:\\setup"_qs << u"Q:\\setup"_qs;
  // MENU is the folder the test enters beforehand for paths with a backslash, so finding it
  // afterwards means the change of folder failed. The shell is still asked, and with the folder
  // that could not be entered.
  QTest::newRow("missing folder part leaves the current folder")
      << u"GONE\\x.txt"_qs << u"Q:\\GONE\\x.txt"_qs << u"Q:\\GONE"_qs << u"Q:\\MENU"_qs;
  QTest::newRow("folder part that is a file leaves the current folder")
      << u"Readme.txt\\x"_qs << u"Q:\\Readme.txt\\x"_qs << u"Q:\\Readme.txt"_qs << u"Q:\\MENU"_qs;
}

void tst_DiscServices::openDocument() {
  QFETCH(QString, relative);
  QFETCH(QString, target);
  QFETCH(QString, workingFolder);
  QFETCH(QString, discFolderAfter);
  RecordingHost r;
  r.WriteDiscFile(u"Readme.txt"_qs, "x");
  r.WriteDiscFile(u"SETUP\\SETUP.EXE"_qs, "MZ");
  r.WriteDiscFile(u"MENU\\TOP.bmp"_qs, "x");
  fs::create_directories(r.discFolder() / "ICON");
  fs::create_directories(r.discFolder() / "WALL" / "JPEG");
  // A current folder that is not the program folder shows whether the
  // one-level paths leave it alone.
  const bool oneLevel = !relative.contains('\\');
  if (!oneLevel) QVERIFY(r.files.ChangeFolder(u"Q:\\MENU"_qs));
  r.files.log.clear();
  r.shell.answer = false;  // a refusal changes nothing

  OpenDocument(r.host(), relative);

  QCOMPARE(r.shell.opens.size(), 1);
  QCOMPARE(r.shell.opens.at(0).target, target);
  QCOMPARE(r.shell.opens.at(0).workingFolder, workingFolder);
  // A bare drive name resolves to the current folder of that drive, which is how the test sees
  // where Q: was left.
  QCOMPARE(r.files.FullPath(u"Q:"_qs), discFolderAfter);
  QCOMPARE(r.files.CurrentDrive(), QLatin1Char('Q'));
  QVERIFY(r.shell.starts.isEmpty());
  QVERIFY(r.desktop.messages.isEmpty());
}

void tst_DiscServices::openDocumentKeepsTheCurrentDrive() {
  RecordingHost r;
  r.WriteDiscFile(u"SETUP\\SETUP.EXE"_qs, "MZ");
  // The host does not make its desktop folder by itself, so it has to exist before the current
  // folder can be moved there.
  fs::create_directories(r.desktopFolder());
  QVERIFY(r.files.ChangeDrive(u"Z"_qs));
  QVERIFY(r.files.ChangeFolder(OnZ(r.desktopFolder())));
  r.files.log.clear();

  OpenDocument(r.host(), u"SETUP\\SETUP.EXE"_qs);

  // Comparing the whole log proves that the single step was a change of folder on Q:, with no
  // change of drive. The log was cleared after the set-up so that the test's own moves are not in
  // it.
  QCOMPARE(r.files.log, QStringList{u"chdir Q:\\SETUP"_qs});
  QCOMPARE(r.files.CurrentDrive(), QLatin1Char('Z'));
  QCOMPARE(r.files.CurrentFolder(), OnZ(r.desktopFolder()));
  QCOMPARE(r.files.FullPath(u"Q:"_qs), u"Q:\\SETUP"_qs);
  // A program started now runs in the current drive's folder.
  r.shell.Start(u"x.exe"_qs);
  QCOMPARE(r.shell.starts.at(0).currentFolder, OnZ(r.desktopFolder()));
}

void tst_DiscServices::readTextFileAndPictures() {
  RecordingHost r;
  // The first four bytes are Shift-JIS for the two kanji expected below. The closing 0x1A must
  // arrive as a character of the text and not be taken as an end-of-file mark.
  r.WriteDiscFile(u"BOOK\\README.txt"_qs, "\x93\xFA\x96\x7B\r\n\x1A");
  r.WriteDiscPicture(u"MENU\\TOP.bmp"_qs, QSize(4, 3));
  r.WriteDiscFile(u"MENU\\bad.bmp"_qs, "not a picture");

  QCOMPARE(ReadTextFile(r.host(), u"Q:\\book\\readme.TXT"_qs), std::optional(u"日本\r\n\u001A"_qs));
  QCOMPARE(ReadTextFile(r.host(), u"Q:\\BOOK\\gone.txt"_qs), std::nullopt);
  QCOMPARE(LoadPictureOrFail(r.host(), u"Q:\\menu\\top.BMP"_qs).size(), QSize(4, 3));
  // Unlike the text reader, which answers a missing file with no value, the picture loader throws.
  // A missing file and one that is no picture must give different messages.
  for (const auto& [path, message] :
       {std::pair{u"Q:\\MENU\\gone.bmp"_qs, RunErrorText(RunError::FileNotFound)},
        std::pair{u"Q:\\MENU\\bad.bmp"_qs, RunErrorText(RunError::InvalidPicture)}}) {
    try {
      LoadPictureOrFail(r.host(), path);
      QFAIL(qPrintable(path + u" loaded"_qs));
    } catch (const RuntimeError& e) {
      QCOMPARE(e.message(), message);
    }
  }
}

// Starts only a QCoreApplication, so a test added here cannot create a QPixmap or a window.
QTEST_GUILESS_MAIN(tst_DiscServices)
#include "tst_DiscServices.moc"
