// The English layer: when it is on, which English a text of the program gets
// (whole, built from a template, a prefix or a suffix, or line by line), and
// that every text the code marks has its English in the compiled translation.
#include "platform/Errors.h"
#include "platform/program/WindowsProgram.h"
#include "platform/text/English.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace korimax;

// Checks the choice of language and the lookup of English text through tables of rows, each data
// method feeding the test of the same name. Two lookups are kept apart: EnglishFor and WithEnglish
// obey the process-wide switch set by SetEnglishLayer, while EnglishTranslationOf answers even
// when the switch is off. The test that turns the layer on turns it off at its end. The last test
// takes its texts from a translation file named in the environment, and is skipped without one.
class tst_English : public QObject {
  Q_OBJECT

 private slots:
  void wanted_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("on");
    QTest::newRow("Japanese locale") << ""
                                     << "ja_JP.UTF-8" << false;
    QTest::newRow("Japanese, EUC") << ""
                                   << "ja_JP.eucJP" << false;
    QTest::newRow("English locale") << ""
                                    << "en_US.UTF-8" << true;
    QTest::newRow("German locale") << ""
                                   << "de_DE.UTF-8" << true;
    // A locale that names no language counts as not Japanese, so the layer is on; the same holds
    // for the empty locale in the next row.
    QTest::newRow("C locale") << ""
                              << "C.UTF-8" << true;
    QTest::newRow("no locale set") << ""
                                   << "" << true;
    // The option outranks the locale in both directions, so this row and the next pair each
    // language with the opposite locale.
    QTest::newRow("--lang ja in an English locale") << "ja"
                                                    << "en_US.UTF-8" << false;
    QTest::newRow("--lang en in a Japanese locale") << "en"
                                                    << "ja_JP.UTF-8" << true;
  }

  void wanted() {
    QFETCH(QString, option);
    QFETCH(QString, locale);
    QFETCH(bool, on);
    QCOMPARE(EnglishLayerWanted(option, locale), on);
  }

  void messageLocaleFollowsPosixOrder() {
    // LC_ALL is set but empty, which must count as unset: the answer then comes from LC_MESSAGES,
    // and LANG, which differs, must not be reached.
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "ja_JP.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    QCOMPARE(MessageLocaleFromEnvironment(), QStringLiteral("ja_JP.UTF-8"));
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCOMPARE(MessageLocaleFromEnvironment(), QStringLiteral("de_DE.UTF-8"));
    // The variables stay set for the rest of the process. This nonempty LC_ALL outranks the
    // Japanese LC_MESSAGES left over from above.
    qputenv("LC_ALL", "C.UTF-8");
  }

  void offGivesNothing() {
    SetEnglishLayer(false);
    const QString question = QStringLiteral("インストールを開始します。");
    QVERIFY(EnglishFor(question).isEmpty());
    QCOMPARE(WithEnglish(question), question);
    // The translation itself is still found; it is the switch that makes the two calls above hold
    // back the English.
    QVERIFY(!EnglishTranslationOf(question).isEmpty());
  }

  void english_data() {
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    QTest::newRow("the set-up question") << "インストールを開始します。"
                                         << "The installation will start now.";
    QTest::newRow("unpack question: path, then the suffix")
        << "/home/alice/Desktop/KORIMX/200310/FREE/clock に解凍します。"
        << "It will be unpacked into /home/alice/Desktop/KORIMX/200310/FREE/clock.";
    // The folder name ends in words that also begin the unpacking suffix of the row above. The
    // copying suffix must be matched at the end of the text, leaving the whole path untouched.
    QTest::newRow("copy question")
        << "/home/alice/デスクトップ/KORIMX/200310/FREE/a b に解凍 にコピーします。"
        << "It will be copied to /home/alice/デスクトップ/KORIMX/200310/FREE/a b に解凍.";
    QTest::newRow("index missing") << "設定ファイルが見つかりません"
                                   << "The settings file was not found";
    QTest::newRow("template with a name from the disc")
        << "「..\\evil.lzh」はファイル名が正しくないため、インストールしませんでした。"
        << "\"..\\evil.lzh\" was not installed because its file name is not valid.";
    // Three parts are handled differently here: the first line is translated, the path is kept,
    // and the reason put in after it is translated in its turn, with its file name kept.
    QTest::newRow("template whose place holds a marked prefix")
        << "解凍できませんでした。\n/cd/FREE/NET/clock.lzh\n書庫が壊れています: clock.lzh"
        << "Could not unpack.\n/cd/FREE/NET/clock.lzh\nThe archive is damaged: clock.lzh";
    // Japanese names the total first and English the count found, so the values 3 and 1 must
    // change places: "1 of 3", not "3 of 1".
    QTest::newRow("places in another order") << "作品の行が足りません（3 件のうち 1 件）"
                                             << "Lines of works are missing (1 of 3)";
    QTest::newRow("template ending in a colon, then a message")
        << "2 番目の作品の行: 設定ファイルを読み込めません"
        << "Line of work 2: The settings file cannot be read";
    // The value filled in is itself "%2". It must come out as it went in and not be taken for a
    // second place of the template.
    QTest::newRow("a place may hold %") << "作品数が 1 未満です: %2"
                                        << "The number of works is less than 1: %2";
    QTest::newRow("the disc checker's summary")
        << "欠陥 2 件: 10 個のファイルを検査（索引 3、画像 4、書庫 2）"
        << "Defects: 2; 10 files checked (3 indexes, 4 pictures, 2 archives)";
    // The reason before the bracket is a marked prefix with a name of its own, and the closing ほか
    // turns into "and more". The row after this has no ほか and so gets no such ending.
    QTest::newRow("skipped files after a reason, names kept")
        << "リンクは展開しません: a.lnk（展開しなかったファイル 5 個: a.lnk、b、記録.txt ほか）"
        << "Links are not unpacked: a.lnk (files not unpacked: 5; a.lnk, b, 記録.txt and more)";
    QTest::newRow("skipped files after a stop")
        << "展開を取り消しました: x.exe（展開しなかったファイル 1 個: y.dll）"
        << "Unpacking was cancelled: x.exe (files not unpacked: 1; y.dll)";
    QTest::newRow("a yes-no button") << "いいえ"
                                     << "No";
    QTest::newRow("a label printed on a picture") << "無料ソフト300本"
                                                  << "300 free programs";
    QTest::newRow("the caption") << "KORIMAX CD-ROM 10月号 DISC1 "
                                 << "KORIMAX CD-ROM, October issue, disc 1";
    // An empty expected text means that no English is found; the test then wants WithEnglish to
    // return the Japanese alone.
    QTest::newRow("a disc's own text") << "春の雨"
                                       << "";
    QTest::newRow("a disc's text after a marked prefix, the name kept")
        << "リンクは展開しません: データ/記録.txt"
        << "Links are not unpacked: データ/記録.txt";
    // A marked text counts as a whole, a prefix or a suffix in its proper form, not wherever its
    // characters happen to occur in a longer title.
    QTest::newRow("a marked text inside a disc's text") << "壁紙の本"
                                                        << "";
    QTest::newRow("empty") << ""
                           << "";
  }

  void english() {
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    SetEnglishLayer(true);
    QCOMPARE(EnglishFor(japanese), english);
    // With a translation the result is the Japanese, one blank line, then the English; without one
    // nothing is added, not even the line breaks.
    QCOMPARE(WithEnglish(japanese),
             english.isEmpty() ? japanese : japanese + QStringLiteral("\n\n") + english);
    SetEnglishLayer(false);
  }

  // Texts put together from several marked pieces by the code itself.
  void builtTexts_data() {
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    // The Japanese side comes from the program's own functions, so a change of wording there shows
    // up here as lost English. The star needs WineRefusal to return a text for this combination.
    QTest::newRow("no Wine, with the command")
        << *WineRefusal(ProgramKind::Windows64, WineInstall{}, QStringLiteral("debian"))
        << "This software is a program for Windows.\nTo run it on Linux you need Wine, but Wine is not "
           "installed.\n\nPlease install Wine by running this command in a terminal:\n    sudo apt install "
           "wine";
    QTest::newRow("64-bit Wine only, on Debian")
        << *WineRefusal(ProgramKind::Windows32, WineInstall{QStringLiteral("/usr/bin/wine"), false},
                        QStringLiteral("debian"))
        << "This software is a 32-bit program for Windows.\nThe installed Wine can run 64-bit programs "
           "only.\n\nPlease add the 32-bit Wine by running these commands in a terminal:\n    sudo dpkg "
           "--add-architecture i386\n    sudo apt update\n    sudo apt install wine32";
    QTest::newRow("a run-time error") << RunErrorText(RunError::FileNotFound) << "File not found.";
  }

  void builtTexts() {
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    // Asks the lookup that ignores the switch, so the layer need not be turned on for these rows.
    QCOMPARE(EnglishTranslationOf(japanese), english);
  }

  // The texts marked in the code, as lupdate finds them (KORIMAX_MARKED_TS, a
  // scratch translation file updated from the sources), each with English.
  void everyMarkedTextHasEnglish() {
    const QString path = qEnvironmentVariable("KORIMAX_MARKED_TS");
    if (path.isEmpty()) QSKIP("KORIMAX_MARKED_TS not set (run through ctest)");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QXmlStreamReader xml(&file);
    QStringList marked;
    QString context;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      // The context name comes before its messages in the file, so it is remembered for them.
      // After readElementText the reader stands on the end tag "name", so the next test does not
      // match by mistake.
      if (xml.name() == QLatin1String("name")) context = xml.readElementText();
      if (xml.name() == QLatin1String("source")) {
        // A text marked under another context would not be found by the lookup's context, so it
        // fails here already.
        QCOMPARE(context, QString::fromLatin1(kTextContext));
        marked << xml.readElementText();
      }
    }
    QVERIFY(!xml.hasError());
    // The loops below would pass on an empty list; this lower bound catches a scratch file that
    // was not filled from the sources.
    QVERIFY2(marked.size() > 100, qPrintable(QString::number(marked.size())));
    for (const QString& text : marked)
      QVERIFY2(!EnglishTranslationOf(text).isEmpty(), qPrintable(QStringLiteral("no English: ") + text));
    // A text could get its English by matching a template or prefix of another entry. This loop
    // therefore asks for the text itself among the compiled ones.
    for (const QString& text : marked)
      QVERIFY2(TranslatedSourceTexts().contains(text), qPrintable(QStringLiteral("not built in: ") + text));
  }
};

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(tst_English)
#include "tst_English.moc"
