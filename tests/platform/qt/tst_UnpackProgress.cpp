// Unpacks on worker threads: the folder view waits for the unpack into it,
// the progress window appears only after a moment, and the end of the
// program cancels a running unpack and waits until it has stopped.
#include "platform/qt/UnpackProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <thread>

using namespace korimax;

namespace {

QProgressDialog* ShownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

ExtractResult Written(int files) {
  ExtractResult r;
  r.ok = files > 0;
  r.filesWritten = files;
  return r;
}

}  // namespace

class tst_UnpackProgress : public QObject {
  Q_OBJECT

 private slots:
  void folderViewWaitsForTheUnpack() {
    auto job = std::make_shared<UnpackJob>("clock.lzh", "/tmp/desk/KORIMX/200310/FREE/clock");
    int calls = 0;
    bool filled = false;
    QVERIFY(RunWhenUnpacked("/tmp/desk/KORIMX/200310/FREE/clock", [&](bool f) {
      ++calls;
      filled = f;
    }));
    // Another folder does not wait.
    int other = 0;
    QVERIFY(!RunWhenUnpacked("/tmp/desk/KORIMX/200310/FREE/mailer", [&](bool) { ++other; }));
    QCOMPARE(other, 1);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);

    std::thread worker([job] { job->Finish(Written(3)); });
    worker.join();
    QTRY_COMPARE(calls, 1);
    QVERIFY(filled);
  }

  void cancelledUnpackLeavesTheFolderUnopened() {
    auto job = std::make_shared<UnpackJob>("big.zip", "/tmp/desk/KORIMX/200310/FREE/big");
    bool filled = true;
    int calls = 0;
    RunWhenUnpacked("/tmp/desk/KORIMX/200310/FREE/big", [&](bool f) {
      ++calls;
      filled = f;
    });
    ExtractResult r = Written(1);
    r.ok = false;
    r.cancelled = true;
    job->Finish(r);
    QTRY_COMPARE(calls, 1);
    QVERIFY(!filled);
  }

  void progressWindowOnlyAfterAMoment() {
    auto job = std::make_shared<UnpackJob>("slow.lzh", "/tmp/desk/KORIMX/200310/FREE/slow");
    ExtractProgress progress = job->Progress();
    QVERIFY(progress(10, 100, "a.txt"));
    QTest::qWait(200);
    QVERIFY(ShownProgress() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(ShownProgress() != nullptr, 3000);
    QTRY_COMPARE(ShownProgress()->value(), 100);  // 10 of 100, in thousandths
    QVERIFY(ShownProgress()->labelText().contains("slow.lzh"));

    // The cancel button stops the worker at its next progress call.
    QPushButton* cancel = ShownProgress()->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
    cancel->click();
    QVERIFY(!progress(20, 100, "a.txt"));
    job->Finish(Written(0));
    QTRY_VERIFY(ShownProgress() == nullptr);
  }

  void endOfProgramCancelsAndWaits() {
    auto job = std::make_shared<UnpackJob>("huge.zip", "/tmp/desk/KORIMX/200310/FREE/huge");
    std::atomic<bool> stopped{false};
    std::thread worker([job, &stopped] {
      ExtractProgress progress = job->Progress();
      std::int64_t done = 0;
      while (progress(++done, -1, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // removing the partial file
      stopped = true;
      job->Finish(Written(0));
    });
    QElapsedTimer clock;
    clock.start();
    CancelRunningUnpacks(5000);
    const bool stoppedInTime = stopped.load();
    const qint64 waited = clock.elapsed();
    worker.join();
    QVERIFY(stoppedInTime);
    QVERIFY(waited < 4000);
    // With nothing running it returns at once.
    clock.restart();
    CancelRunningUnpacks(5000);
    QVERIFY(clock.elapsed() < 1000);
    QCoreApplication::processEvents();
  }
};

QTEST_MAIN(tst_UnpackProgress)
#include "tst_UnpackProgress.moc"
