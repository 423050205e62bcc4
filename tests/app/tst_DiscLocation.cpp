// Finding the disc without an argument: beside the executable, else the one
// medium that holds MENU\TOP.bmp (in any letter case); asking until the
// reader picks a folder that holds it or cancels.
#include "app/DiscLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korimax;

// Builds small folder trees below a temporary folder and checks what the disc search, the asking
// loop, the chooser step and the sample disc lookup make of them. Rows of relative paths come from
// each _data slot, the slot of the same name turns them into real files through Make, and the
// answer is compared with a path below the same scratch folder. init empties that folder before
// every row, so a row sees only the files it lists. The image filters and the cache root need no
// files and are checked on names and the environment alone.
class tst_DiscLocation : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;

  // Returns the full path of what it made, below the scratch folder. Missing parents are made too,
  // so a row can name a deep path such as "media/alice/CD/MENU/TOP.bmp" in one string.
  QString Make(const QString& relative, bool isFile) {
    const QString path = scratch_.filePath(relative);
    if (!isFile) {
      QDir().mkpath(path);
      return path;
    }
    // Opening a file for writing does not create its folder, so the parent has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opening creates the file and the destructor closes it, leaving zero bytes. Rows that expect
    // a find therefore hold only as long as the tested code goes by name and type and does not
    // read the picture or image.
    file.open(QIODevice::WriteOnly);
    return path;
  }

 private slots:
  void init() {
    // Qt Test calls init before every data row as well as every plain test. removeRecursively
    // deletes the scratch folder itself too, hence the mkpath that follows.
    QDir(scratch_.path()).removeRecursively();
    QDir().mkpath(scratch_.path());
  }

  void findDisc_data() {
    QTest::addColumn<QStringList>("files");  // relative to the scratch folder
    QTest::addColumn<QString>("expected");   // relative, or empty: ask the reader
    QTest::newRow("beside the executable wins over media")
        << QStringList{"bin/MENU/TOP.bmp", "media/alice/DISC/MENU/TOP.bmp"} << "bin";
    // Both MENU and TOP.bmp differ in case from the usual spelling, so on a case-sensitive file
    // system a plain path lookup would miss them.
    QTest::newRow("the one medium, names in any case")
        << QStringList{"bin/korimax-menu", "media/alice/KORIMAX/menu/top.BMP"} << "media/alice/KORIMAX";
    QTest::newRow("a medium under the second root")
        << QStringList{"bin/korimax-menu", "run/alice/CD/MENU/TOP.bmp", "media/alice/USB/x.txt"}
        << "run/alice/CD";
    // Two near misses: the right folder with another picture, and the right picture outside a MENU
    // folder.
    QTest::newRow("no medium holds the disc")
        << QStringList{"bin/korimax-menu", "media/alice/USB/MENU/other.bmp", "media/alice/CD/TOP.bmp"} << "";
    // The trailing slash makes the last part a folder, so a mere check that the name exists would
    // wrongly accept this medium.
    QTest::newRow("a folder named TOP.bmp is no picture")
        << QStringList{"bin/korimax-menu", "media/alice/CD/MENU/TOP.bmp/"} << "";
    QTest::newRow("a disc mounted on a root itself, as on /mnt")
        << QStringList{"bin/korimax-menu", "mnt/MENU/TOP.BMP"} << "mnt";
    QTest::newRow("a disc below /mnt")
        << QStringList{"bin/korimax-menu", "mnt/cdrom/MENU/TOP.bmp"} << "mnt/cdrom";
    // The two discs lie under different roots, so the search may not stop at the first hit; it has
    // to see all the roots before it can answer with nothing.
    QTest::newRow("two media hold a disc")
        << QStringList{"bin/korimax-menu", "media/alice/A/MENU/TOP.bmp", "run/alice/B/MENU/TOP.bmp"} << "";
  }

  void findDisc() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    // A trailing slash in a row means a folder, anything else an empty file.
    for (const QString& f : files) Make(f, !f.endsWith(QLatin1Char('/')));
    // The roots exist in every row, even where no file was listed below them, so an empty answer
    // comes from the search and not from an absent root.
    QDir().mkpath(scratch_.filePath(QStringLiteral("run/alice")));
    QDir().mkpath(scratch_.filePath(QStringLiteral("media/alice")));
    QDir().mkpath(scratch_.filePath(QStringLiteral("mnt")));
    // "media" is passed as well as its subfolder "media/alice". A disc in media/alice/KORIMAX must
    // still be found just once and not be taken for two.
    const QString found = FindDisc(
        scratch_.filePath(QStringLiteral("bin")),
        {scratch_.filePath(QStringLiteral("media/alice")), scratch_.filePath(QStringLiteral("run/alice")),
         scratch_.filePath(QStringLiteral("media")), scratch_.filePath(QStringLiteral("mnt"))});
    if (expected.isEmpty()) {
      QCOMPARE(found, QString());
    } else {
      // Canonical paths make the comparison independent of symbolic links in the temporary path
      // and of how the answer is spelled. An empty answer still fails, because the expected folder
      // exists and its canonical path is not empty.
      QCOMPARE(QFileInfo(found).canonicalFilePath(),
               QFileInfo(scratch_.filePath(expected)).canonicalFilePath());
    }
  }

  // The reader's picks in order ("" cancels), the folder each chooser opens
  // at, the messages in between and the result.
  void chooseDiscFolder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("starts");     // "~" is the home folder
    QTest::addColumn<QStringList>("toldAbout");  // folders named in messages
    QTest::addColumn<QString>("result");
    QTest::newRow("the disc at once")
        << "" << QStringList{"disc"} << QStringList{"~"} << QStringList{} << "disc";
    QTest::newRow("cancel") << "" << QStringList{""} << QStringList{"~"} << QStringList{} << "";
    // Traced: the chooser opens at home and gives "other", which has a MENU folder but no picture;
    // one message names it, the chooser opens again at "other" and gives "disc". So asked holds
    // home and other, told holds one text.
    QTest::newRow("a wrong folder, asked again at it, then the disc")
        << "" << QStringList{"other", "disc"} << QStringList{"~", "other"} << QStringList{"other"} << "disc";
    QTest::newRow("a wrong folder, then cancel")
        << "" << QStringList{"other", ""} << QStringList{"~", "other"} << QStringList{"other"} << "";
    QTest::newRow("the disc's MENU folder is not the disc")
        << "" << QStringList{"disc/MENU", "disc"} << QStringList{"~", "disc/MENU"} << QStringList{"disc/MENU"}
        << "disc";
    QTest::newRow("a given disc needs no chooser")
        << "disc" << QStringList{} << QStringList{} << QStringList{} << "disc";
    // The first chooser opens at the rejected folder here, not at home.
    QTest::newRow("a given wrong folder is told, then asked")
        << "other" << QStringList{"disc"} << QStringList{"other"} << QStringList{"other"} << "disc";
    QTest::newRow("an image file is taken as it is")
        << "" << QStringList{"other", "disc.iso"} << QStringList{"~", "other"} << QStringList{"other"}
        << "disc.iso";
  }

  void chooseDiscFolder() {
    QFETCH(QString, first);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, toldAbout);
    QFETCH(QString, result);
    Make(QStringLiteral("disc/MENU/TOP.bmp"), true);
    Make(QStringLiteral("other/MENU"), false);
    Make(QStringLiteral("disc.iso"), true);
    // Empty has to stay empty: as a pick it means cancel and as a result it means no disc, while
    // filePath would turn it into a path in the scratch folder.
    const auto full = [&](const QString& relative) {
      if (relative.isEmpty()) return QString();
      if (relative == QStringLiteral("~")) return QDir::homePath();
      return scratch_.filePath(relative);
    };
    QStringList asked, told;
    qsizetype next = 0;
    const QString chosen = ChooseDiscFolder(
        full(first),
        [&](const QString& start) {
          // Recorded before the check for running out of picks, so one ask too many ends as a
          // cancel and then shows up as an extra entry when asked is compared.
          asked << start;
          if (next >= picks.size()) return QString();  // more asks than scripted: the loop failed
          return full(picks[next++]);
        },
        [&](const QString& message) { told << message; });

    QCOMPARE(chosen, full(result));
    QStringList expectedStarts;
    for (const QString& s : starts) expectedStarts << full(s);
    QCOMPARE(asked, expectedStarts);
    // A mismatch leaves the test here, which keeps the index into toldAbout below within range.
    QCOMPARE(told.size(), toldAbout.size());
    for (qsizetype i = 0; i < told.size(); ++i) {
      // Equality alone would pass with any wording, so the next check also wants the folder and
      // the expected file named in the text.
      QCOMPARE(told[i], NotDiscText(full(toldAbout[i])));
      QVERIFY2(told[i].contains(full(toldAbout[i])) && told[i].contains(QStringLiteral("MENU/TOP.bmp")),
               qPrintable(told[i]));
    }
  }

  // What the folder chooser does with the entry taken, and what an argument is.
  void chooserStep_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("kind");
    QTest::newRow("a folder holding the disc is the answer")
        << QStringList{"CD/Menu/top.bmp"} << "CD" << int(ChooserStep::Accept) << int(DiscKind::Folder);
    // The kind is Folder both here and for the disc above; only the step tells a folder to accept
    // from one to open.
    QTest::newRow("another folder is opened")
        << QStringList{"home/images/"} << "home" << int(ChooserStep::Enter) << int(DiscKind::Folder);
    QTest::newRow("an image file is the answer") << QStringList{"home/korimax.iso"} << "home/korimax.iso"
                                                 << int(ChooserStep::Accept) << int(DiscKind::Image);
    QTest::newRow("a cue sheet is the answer") << QStringList{"home/KORIMAX.CUE"} << "home/KORIMAX.CUE"
                                               << int(ChooserStep::Accept) << int(DiscKind::Image);
    QTest::newRow("nothing there") << QStringList{} << "gone.iso" << int(ChooserStep::Refuse)
                                   << int(DiscKind::Missing);
  }

  void chooserStep() {
    QFETCH(QStringList, files);
    QFETCH(QString, taken);
    QFETCH(int, step);
    QFETCH(int, kind);
    for (const QString& f : files) Make(f, !f.endsWith(QLatin1Char('/')));
    // The enum values travel through the data table as int, so both sides are compared as int.
    QCOMPARE(int(StepFor(scratch_.filePath(taken))), step);
    QCOMPARE(int(KindOf(scratch_.filePath(taken))), kind);
  }

  void imageFilters() {
    const QStringList filters = ImageNameFilters();
    for (const char* name : {"a.iso", "A.ISO", "b.cue", "B.CUE", "c.bin", "C.BIN", "d.ccd", "e.MDS", "f.mdf",
                             "g.nrg", "h.CHD", "i.img"})
      QVERIFY2(QDir::match(filters, QLatin1String(name)), name);
    QVERIFY(!QDir::match(filters, QStringLiteral("disc.zip")));
  }

  void cacheRoot() {
    // A null value means the variable was not set, which differs from set but empty; the last line
    // of the test puts it back only if it was set.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/var/tmp/alice-cache");
    QCOMPARE(ImageCacheRoot(), u"/var/tmp/alice-cache/korimax-menu"_qs);
    qputenv("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
    QCOMPARE(ImageCacheRoot(), QDir::homePath() + u"/.cache/korimax-menu"_qs);
    qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(ImageCacheRoot(), QDir::homePath() + u"/.cache/korimax-menu"_qs);
    if (!saved.isNull()) qputenv("XDG_CACHE_HOME", saved);
  }

  void sampleDisc_data() {
    QTest::addColumn<QStringList>("files");  // relative to the scratch folder
    QTest::addColumn<QString>("expected");   // relative, or empty: none
    QTest::newRow("installed beside the program")
        << QStringList{"usr/bin/korimax-menu", "usr/share/korimax-menu/sample-disc/MENU/TOP.bmp",
                       "build/disc/MENU/TOP.bmp"}
        << "usr/share/korimax-menu/sample-disc";
    QTest::newRow("the build's, when none is installed")
        << QStringList{"usr/bin/korimax-menu", "build/disc/MENU/TOP.bmp"} << "build/disc";
    // No build folder exists in this row either, so the incomplete installed one must be passed
    // over and nothing is left to return.
    QTest::newRow("an installed folder that does not hold it")
        << QStringList{"usr/bin/korimax-menu", "usr/share/korimax-menu/sample-disc/x.txt"} << "";
  }

  void sampleDisc() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    for (const QString& f : files) Make(f, true);
    // The installed disc is looked for relative to the program's folder: from usr/bin to
    // usr/share/korimax-menu/sample-disc. The answer is compared as plain text, so it may not keep
    // a ".." part.
    const QString found = SampleDiscFolder(scratch_.filePath("usr/bin"), scratch_.filePath("build/disc"));
    QCOMPARE(found, expected.isEmpty() ? QString() : scratch_.filePath(expected));
  }
};

QTEST_GUILESS_MAIN(tst_DiscLocation)
#include "tst_DiscLocation.moc"
