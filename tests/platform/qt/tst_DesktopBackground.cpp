// Setting the desktop's background: the ways tried for each desktop, the
// portal through a stand-in on a private session bus, the desktop's own
// setting through a stand-in gsettings, and the reason when none answers.
#include "platform/qt/DesktopBackground.h"
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korimax;
using namespace korimax::background;

namespace {

// A file that cannot be opened reads as an empty string, just like an empty one, so a comparison
// with QString() below also holds when the log was not made at all.
QString Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class tst_DesktopBackground : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(scratch_.isValid());
    // A private bus for this test alone.
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    QVERIFY(bus_.waitForStarted(5000));
    // With --print-address=1 the daemon writes its address to standard output, so this wait for
    // the first line also waits until there is an address to hand on.
    QVERIFY(bus_.waitForReadyRead(5000));
    const QByteArray address = bus_.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // A stand-in gsettings that notes its arguments; nothing else of the
    // desktops' tools on the way.
    const QString bin = scratch_.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile tool(bin + QStringLiteral("/gsettings"));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // echo joins the arguments with blanks and >> appends, so two calls leave two lines in the
    // order of the calls. A case that compares the whole log has to remove it first.
    tool.write("#!/bin/sh\necho \"$@\" >> \"$KORIMAX_GSETTINGS_LOG\"\n");
    // Closed before it is run: the buffered script has to reach the disk, and Linux refuses to
    // execute a file still open for writing (ETXTBSY).
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    qputenv("KORIMAX_GSETTINGS_LOG", scratch_.filePath(QStringLiteral("gsettings.log")).toUtf8());
    qputenv("XDG_DATA_HOME", scratch_.filePath(QStringLiteral("data")).toUtf8());
  }

  // Runs after each case and each data row, also after a failed check that returned before the
  // case's own StopPortal. A portal left running would answer the next case.
  void cleanup() { StopPortal(); }

  void cleanupTestCase() {
    StopPortal();
    bus_.kill();
    bus_.waitForFinished();
  }

  // The picture's name holds a blank on purpose: it tells a URI (b%20c.jpg) from a plain file name
  // (b c.jpg). The expected steps are joined with blanks, so that name looks like two words here
  // though it is one argument.
  void routes_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("toolsThere");
    QTest::addColumn<QStringList>("steps");  // after the portal, which comes first always

    const QString uri = QStringLiteral("file:///home/a/b%20c.jpg");
    QTest::newRow("GNOME: light and dark")
        << "ubuntu:GNOME" << true
        << QStringList{"gsettings set org.gnome.desktop.background picture-uri " + uri,
                       "gsettings set org.gnome.desktop.background picture-uri-dark " + uri};
    QTest::newRow("Cinnamon") << "X-Cinnamon" << true
                              << QStringList{"gsettings set org.cinnamon.desktop.background picture-uri " +
                                             uri};
    QTest::newRow("MATE: a file name")
        << "MATE" << true
        << QStringList{"gsettings set org.mate.background picture-filename /home/a/b c.jpg"};
    QTest::newRow("Xfce") << "XFCE" << true << QStringList{"xfce"};
    QTest::newRow("KDE Plasma") << "KDE" << true << QStringList{"plasma"};
    QTest::newRow("LXQt") << "LXQt" << true << QStringList{"pcmanfm-qt --set-wallpaper /home/a/b c.jpg"};
    QTest::newRow("GNOME without gsettings") << "GNOME" << false << QStringList{};
    // The tools count as present in this row and the next, so the empty list comes from the
    // desktop's name and not from a missing tool.
    QTest::newRow("a desktop that cannot be told") << "openbox" << true << QStringList{};
    QTest::newRow("no desktop named") << "" << true << QStringList{};
  }

  void routes() {
    QFETCH(QString, desktop);
    QFETCH(bool, toolsThere);
    QFETCH(QStringList, steps);
    const auto routes =
        Routes(desktop, QStringLiteral("/home/a/b c.jpg"), [&](const QString&) { return toolsThere; });
    // Checked first because front() of an empty container is undefined.
    QVERIFY(!routes.empty());
    QVERIFY(std::holds_alternative<Portal>(routes.front()));
    QStringList seen;
    // Starts at 1 since the portal was checked above. An alternative without a branch here adds
    // nothing to seen, so a new kind of route needs a branch of its own to be noticed.
    for (std::size_t i = 1; i < routes.size(); ++i) {
      if (const auto* c = std::get_if<Command>(&routes[i]))
        seen << (QStringList{c->program} + c->arguments).join(QLatin1Char(' '));
      else if (std::holds_alternative<Xfce>(routes[i]))
        seen << QStringLiteral("xfce");
      else if (std::holds_alternative<Plasma>(routes[i]))
        seen << QStringLiteral("plasma");
    }
    QCOMPARE(seen, steps);
  }

  // A quote mark in the name would end the script's string early and let the rest run as script.
  // Percent-encoding turns the quote into %22 and the blank into %20; the semicolon and the
  // brackets are harmless inside the string and stay.
  void plasmaScriptKeepsTheNameInItsString() {
    const QString script = PlasmaScript(QStringLiteral("/home/a/\"x\"; evil().jpg"));
    QVERIFY(script.contains(QStringLiteral("\"file:///home/a/%22x%22;%20evil().jpg\"")));
  }

  // The portal takes it: the desktop's own setting is not touched; the
  // picture kept in the user's data folder is the one named.
  void portalFirst() {
    StartPortal(QStringLiteral("take"));
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    QtDesktop desktop;
    // The name comes as a disc path with backslashes; its last part alone, sea.jpg, names the kept
    // copy. An empty result means success.
    QCOMPARE(desktop.SetDesktopBackground("picture bytes", QStringLiteral("WALL\\A\\sea.jpg")), QString());
    const QString kept = scratch_.filePath(QStringLiteral("data/korimax-menu/backgrounds/sea.jpg"));
    QCOMPARE(Read(kept), QStringLiteral("picture bytes"));
    // Another process writes this log, so it is polled. A line starts with the picture's URI and a
    // tab.
    QTRY_VERIFY(Read(PortalLog()).startsWith(QUrl::fromLocalFile(kept).toString() + QLatin1Char('\t')));
    QVERIFY(Read(PortalLog()).contains(QStringLiteral("show-preview=False")));
    QCOMPARE(Read(GsettingsLog()), QString());
    StopPortal();
  }

  void desktopSettingWhenThePortalRefuses_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("the portal refuses") << "refuse";
    QTest::newRow("the portal has no wallpaper") << "error";
    QTest::newRow("no portal at all") << "";
  }

  void desktopSettingWhenThePortalRefuses() {
    QFETCH(QString, mode);
    QFile::remove(GsettingsLog());
    if (!mode.isEmpty()) StartPortal(mode);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    QtDesktop desktop;
    QCOMPARE(desktop.SetDesktopBackground("x", QStringLiteral("sea.jpg")), QString());
    const QString uri =
        QUrl::fromLocalFile(scratch_.filePath(QStringLiteral("data/korimax-menu/backgrounds/sea.jpg")))
            .toString();
    // The log is compared at once, without a retry, so SetDesktopBackground may not return before
    // both runs of the tool have ended. The single arg() fills both %1.
    QCOMPARE(Read(GsettingsLog()), QStringLiteral("set org.gnome.desktop.background picture-uri %1\n"
                                                  "set org.gnome.desktop.background picture-uri-dark %1\n")
                                       .arg(uri));
    StopPortal();
  }

  void noWayGivesTheReason() {
    QFile::remove(GsettingsLog());
    qputenv("XDG_CURRENT_DESKTOP", "openbox");
    QtDesktop desktop;
    QCOMPARE(desktop.SetDesktopBackground("x", QStringLiteral("sea.jpg")),
             QStringLiteral("このデスクトップには壁紙を設定できません。"));
    QCOMPARE(Read(GsettingsLog()), QString());
  }

 private:
  QString PortalLog() const { return scratch_.filePath(QStringLiteral("portal.log")); }
  QString GsettingsLog() const { return scratch_.filePath(QStringLiteral("gsettings.log")); }

  void StartPortal(const QString& mode) {
    QFile::remove(PortalLog());
    portal_.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KORIMAX_PORTAL_STANDIN), PortalLog(), mode});
    QVERIFY(portal_.waitForStarted(5000));
    QVERIFY(portal_.waitForReadyRead(10000));
    QCOMPARE(portal_.readLine().trimmed(), QByteArray("ready"));
  }

  void StopPortal() {
    // Makes a second call harmless: cases stop the portal themselves and cleanup() does so again.
    if (portal_.state() == QProcess::NotRunning) return;
    portal_.kill();
    portal_.waitForFinished();
  }

  // Members are destroyed in reverse order, so the processes go before the folder they write to.
  QTemporaryDir scratch_;
  QProcess bus_;
  QProcess portal_;
};

QTEST_MAIN(tst_DesktopBackground)
#include "tst_DesktopBackground.moc"
