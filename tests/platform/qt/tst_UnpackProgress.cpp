// Unpacks on worker threads: the folder view waits for the unpack into it,
// the progress window appears only after a moment, and the end of the
// program cancels a running unpack and waits until it has stopped.
#include "platform/qt/UnpackProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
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
    std::atomic<bool> release{false};
    UnpackJob unpack("clock.lzh", "/tmp/desk/KORIMX/200310/FREE/clock");
    unpack.Run(
        [&](const ExtractProgress&) {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return Written(3);
        },
        {});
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

    release = true;
    QVERIFY(unpack.Wait(5000));
    QTRY_COMPARE(calls, 1);
    QVERIFY(filled);
  }

  void cancelledUnpackLeavesTheFolderUnopened() {
    std::atomic<bool> release{false};
    UnpackJob unpack("big.zip", "/tmp/desk/KORIMX/200310/FREE/big");
    unpack.Run(
        [&](const ExtractProgress&) {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ExtractResult r = Written(1);
          r.ok = false;
          r.cancelled = true;
          return r;
        },
        {});
    bool filled = true;
    int calls = 0;
    QVERIFY(RunWhenUnpacked("/tmp/desk/KORIMX/200310/FREE/big", [&](bool f) {
      ++calls;
      filled = f;
    }));
    release = true;
    QTRY_COMPARE(calls, 1);
    QVERIFY(!filled);
  }

  void progressWindowOnlyAfterAMoment() {
    std::atomic<bool> reported{false};
    std::atomic<bool> refusedAfterCancel{false};
    QString thenSaw;
    std::atomic<bool> thenRan{false};
    UnpackJob unpack("slow.lzh", "/tmp/desk/KORIMX/200310/FREE/slow");
    unpack.Run(
        [&](const ExtractProgress& progress) {
          if (!progress(10, 100, "a.txt")) return Written(0);
          reported = true;
          // Goes on until the window's cancel reaches the callback.
          while (progress(10, 100, "a.txt")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          refusedAfterCancel = true;
          ExtractResult r;
          r.cancelled = true;
          return r;
        },
        [&](const ExtractResult& r) {
          thenSaw = r.cancelled ? "cancelled" : "other";
          thenRan = true;
        });
    QTRY_VERIFY(reported.load());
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
    QVERIFY(unpack.Wait(5000));
    QVERIFY(refusedAfterCancel.load());
    QVERIFY(thenRan.load());
    QCOMPARE(thenSaw, QStringLiteral("cancelled"));
    QTRY_VERIFY(ShownProgress() == nullptr);
  }

  void endOfProgramCancelsAndWaits() {
    std::atomic<bool> stopped{false};
    std::atomic<bool> started{false};
    UnpackJob unpack("huge.zip", "/tmp/desk/KORIMX/200310/FREE/huge");
    unpack.Run(
        [&](const ExtractProgress& progress) {
          started = true;
          std::int64_t done = 0;
          while (progress(++done, -1, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          std::this_thread::sleep_for(std::chrono::milliseconds(50));  // removing the partial file
          stopped = true;
          return Written(0);
        },
        {});
    QTRY_VERIFY(started.load());
    QElapsedTimer clock;
    clock.start();
    CancelRunningUnpacks(5000);
    const bool stoppedInTime = stopped.load();
    const qint64 waited = clock.elapsed();
    QVERIFY(unpack.Wait(5000));
    QVERIFY(stoppedInTime);
    QVERIFY(waited < 4000);
    // With nothing running it returns at once.
    clock.restart();
    CancelRunningUnpacks(5000);
    QVERIFY(clock.elapsed() < 1000);
    QCoreApplication::processEvents();
  }

  // The end of the program lets an unpack under way finish, its window up at
  // once; or the window's Esc cancels it.
  void endOfProgramFinishesTheUnpack_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("left to finish") << false;
    QTest::newRow("cancelled with Esc") << true;
  }

  void endOfProgramFinishesTheUnpack() {
    QFETCH(bool, escape);
    std::atomic<int> steps{0};
    std::atomic<bool> started{false};
    ExtractResult seen;
    UnpackJob unpack("long.lzh", "/tmp/desk/KORIMX/200310/FREE/long");
    unpack.Run(
        [&](const ExtractProgress& progress) {
          started = true;
          ExtractResult r;
          // 60 steps of 10 ms unless cancelled; with Esc, until cancelled.
          while (escape || steps < 60) {
            if (!progress(++steps, escape ? -1 : 60, "x")) {
              r.cancelled = true;
              return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          r.ok = true;
          return r;
        },
        [&](const ExtractResult& r) { seen = r; });
    QTRY_VERIFY(started.load());
    bool shownAtOnce = false;
    bool focusOnCancel = false;
    QTimer::singleShot(100, [&] {
      QProgressDialog* shown = ShownProgress();
      shownAtOnce = shown != nullptr;
      if (!shown) return;
      focusOnCancel = qobject_cast<QPushButton*>(shown->focusWidget()) != nullptr;
      if (escape) QTest::keyClick(shown, Qt::Key_Escape);
    });
    FinishRunningUnpacks();
    QVERIFY(unpack.Wait(0));
    QVERIFY(shownAtOnce);  // long before its 600 ms
    QVERIFY(focusOnCancel);
    QCOMPARE(seen.cancelled, escape);
    QCOMPARE(seen.ok, !escape);
    if (!escape) QCOMPARE(steps.load(), 60);
    QTRY_VERIFY(ShownProgress() == nullptr);
    QVERIFY(InUnpackWindow(nullptr) == false);
  }

  // An unpack started from a worker (the archive library's) runs there and
  // gives its result back; its window follows it on the window's thread.
  void extractShowingProgressRunsOnTheCallingWorker() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    ExtractResult result;
    std::thread worker([&] {
      result = ExtractShowingProgress(scratch.filePath("missing.lzh").toStdString(),
                                      scratch.filePath("out").toStdString());
    });
    worker.join();
    QVERIFY(!result.ok);
    QVERIFY(!result.message.isEmpty());
    bool waited = RunWhenUnpacked(scratch.filePath("out"), [](bool) {});
    QVERIFY(!waited);  // nothing runs into it any more
  }
};

QTEST_MAIN(tst_UnpackProgress)
#include "tst_UnpackProgress.moc"
