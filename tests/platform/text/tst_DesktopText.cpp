// The UTF-8 copies of the disc's text documents that the desktop's editor is
// given: Shift-JIS decoded, line ends and the DOS end mark mended.
#include "platform/text/DesktopText.h"
#include "platform/text/Text.h"

#include <QtTest>

using namespace korimax;

class tst_DesktopText : public QObject {
  Q_OBJECT

 private slots:
  void discText() {
    // "お読みください" in Shift-JIS, CR LF ends, a bare CR and the DOS end mark.
    const QByteArray sjis = EncodeCp932(QStringLiteral("お読みください\r\n1行目\r2行目\r\n")) + "\x1A";
    QCOMPARE(QString::fromUtf8(DiscTextForDesktop(sjis)), QStringLiteral("お読みください\n1行目\n2行目\n"));
    QCOMPARE(DiscTextForDesktop("plain\r\n"), QByteArray("plain\n"));
    QVERIFY(IsDiscTextDocument(QStringLiteral("Readme.TXT")));
    QVERIFY(!IsDiscTextDocument(QStringLiteral("index.htm")));
    QVERIFY(!IsDiscTextDocument(QStringLiteral("txt")));
  }

  void discTextCopyPath() {
    const QString a = DesktopTextCopyPath("/c", "/media/a/Readme.txt");
    const QString b = DesktopTextCopyPath("/c", "/media/b/Readme.txt");
    QVERIFY(a.startsWith("/c/text/"));
    QVERIFY(a.endsWith("/Readme.txt"));
    QVERIFY(a != b);
    QCOMPARE(DesktopTextCopyPath("/c", "/media/a/Readme.txt"), a);
  }
};

QTEST_GUILESS_MAIN(tst_DesktopText)
#include "tst_DesktopText.moc"
