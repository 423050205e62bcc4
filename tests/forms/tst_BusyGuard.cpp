// The busy guard: one holder at a time, cleared on every way out, and the
// guarded open built on it.
#include "forms/BusyGuard.h"

#include "tests/support/RecordingHost.h"

#include <QtTest>

#include <stdexcept>

namespace korimax::test {

class tst_BusyGuard : public QObject {
  Q_OBJECT
 private slots:
  void scopeHoldsTheFlagAlone();
  void scopeClearsWhenLeftByAnException();
  void guardedOpenIgnoresAnOpenMeanwhile();
  void guardedOpenThatThrowsLeavesTheWindowFree();
};

void tst_BusyGuard::scopeHoldsTheFlagAlone() {
  Busy busy;
  QVERIFY(!busy.IsSet());
  {
    BusyScope outer(busy);
    QVERIFY(outer);
    QVERIFY(busy.IsSet());
    {
      BusyScope inner(busy);
      QVERIFY(!inner);
    }
    // The refused scope leaves the flag to the one that holds it.
    QVERIFY(busy.IsSet());
  }
  QVERIFY(!busy.IsSet());
  BusyScope again(busy);
  QVERIFY(again);
}

void tst_BusyGuard::scopeClearsWhenLeftByAnException() {
  Busy busy;
  try {
    BusyScope scope(busy);
    QVERIFY(busy.IsSet());
    throw std::runtime_error("open failed");
  } catch (const std::runtime_error&) {
  }
  QVERIFY(!busy.IsSet());
}

void tst_BusyGuard::guardedOpenIgnoresAnOpenMeanwhile() {
  RecordingHost rec;
  Busy busy;
  int nested = 0;
  rec.shell.whileOpening = [&] {
    if (nested++ > 0) return;
    QVERIFY(busy.IsSet());
    OpenGuarded(rec.host(), busy, QStringLiteral("Sound"));
  };
  OpenGuarded(rec.host(), busy, QStringLiteral("Readme.txt"));
  QCOMPARE(rec.shell.opens.size(), 1);
  QCOMPARE(rec.shell.opens[0].target, QStringLiteral("Q:\\Readme.txt"));
  QVERIFY(!busy.IsSet());

  // Once it has returned, the next open goes through.
  OpenGuarded(rec.host(), busy, QStringLiteral("Sound"));
  QCOMPARE(rec.shell.opens.size(), 2);
}

void tst_BusyGuard::guardedOpenThatThrowsLeavesTheWindowFree() {
  RecordingHost rec;
  Busy busy;
  rec.shell.whileOpening = [] { throw std::runtime_error("shell failed"); };
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, OpenGuarded(rec.host(), busy, QStringLiteral("Readme.txt")));
  QVERIFY(!busy.IsSet());
  rec.shell.whileOpening = nullptr;
  OpenGuarded(rec.host(), busy, QStringLiteral("Readme.txt"));
  QCOMPARE(rec.shell.opens.size(), 2);
}

}  // namespace korimax::test

QTEST_GUILESS_MAIN(korimax::test::tst_BusyGuard)
#include "tst_BusyGuard.moc"
