// An archive whose last bytes cannot be read (EIO from a damaged disc,
// through a preloaded stand-in): libarchive's LHA reader takes the failed
// read for the archive's end, so the extraction and the check must see the
// recorded error and fail with a read-error line, never "done, nothing".
#include "platform//archive/Archive.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

// Child mode: extract and test the archive, one line each.
int Child(const char* archive, const char* destination) {
  const ExtractResult extracted = ExtractArchive(archive, destination);
  std::printf("extract %s %d %s\n", extracted.ok ? "ok" : "failed", extracted.filesWritten,
              extracted.message.toUtf8().constData());
  const ArchiveTestResult tested = TestArchive(archive);
  std::printf("test %s %s\n", tested.ok() ? "ok" : "failed", tested.message.toUtf8().constData());
  return 0;
}

}  // namespace

class tst_ArchiveReadErrors : public QObject {
  Q_OBJECT

 private slots:
  void aReadErrorIsAFailure_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("tail");  // unreadable bytes at the end; 0: none
    QTest::newRow("LZH, readable") << "lzh/lh5_h1.lzh" << 0;
    QTest::newRow("LZH, last 40 bytes unreadable") << "lzh/lh5_h1.lzh" << 40;
    QTest::newRow("LZH, last byte unreadable") << "lzh/lh5_h1.lzh" << 1;
    QTest::newRow("ZIP, last 30 bytes unreadable") << "zip/sjis.zip" << 30;
  }
  void aReadErrorIsAFailure() {
    QFETCH(QString, fixture);
    QFETCH(int, tail);
    QTemporaryDir scratch;
    const fs::path source = korimax::test::TestDataPath() / "archive" / fixture.toStdString();
    if (!fs::exists(source)) QSKIP("no such fixture");
    const fs::path archive =
        fs::path(scratch.path().toStdString()) / ("damaged" + source.extension().string());
    fs::copy_file(source, archive);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KORIMAX_EIO_SHIM));
    // Under the sanitizers the shim comes before their run-time: let it.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                                                   QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("KORIMAX_EIO_FILE"), QString::fromStdString(archive.filename().string()));
    env.insert(QStringLiteral("KORIMAX_EIO_TAIL"), QString::number(tail > 0 ? tail : -1000000));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--child"), QString::fromStdString(archive.string()), scratch.filePath("out")});
    QVERIFY(child.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    if (tail == 0) {
      QVERIFY2(lines[0].startsWith(QLatin1String("extract ok ")), qPrintable(lines[0]));
      QVERIFY2(lines[1].startsWith(QLatin1String("test ok")), qPrintable(lines[1]));
      return;
    }
    const QString readError = QStringLiteral("書庫を読み込めません（読み取りエラー）: ");
    QVERIFY2(lines[0].startsWith(QLatin1String("extract failed ")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(readError), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QLatin1String("test failed ")) && lines[1].contains(readError),
             qPrintable(lines[1]));
  }
};

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3]);
  QCoreApplication app(argc, argv);
  tst_ArchiveReadErrors test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_ArchiveReadErrors.moc"
