/*
 * Sets the desktop's wallpaper and saves pictures for the user. SetDesktopBackground first writes
 * the picture to a lasting file, then SetBackground asks Routes for the ways that suit the current
 * desktop and tries them in order, the desktop portal first. Each way reports success as a bool
 * and writes its failures to standard error, so the next can take over. SetBackground returns an
 * empty string on success and otherwise the message for the user. The D-Bus calls and outside
 * tools block the caller, each wait under a time bound.
 */
#include "platform/qt/DesktopBackground.h"

#include "platform/qt/QtDesktop.h"
#include "platform/text/English.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace korimax::background {

namespace {

// No desktop takes longer than this to take a background; a tool that hangs
// must not hold the window.
constexpr int kToolBoundMs = 5000;
// Applied twice in ThroughPortal, once to the call and once to the wait for the Response signal,
// so that route can take up to about 20 seconds.
constexpr int kPortalBoundMs = 10000;

bool Names(const QStringList& desktops, std::initializer_list<const char*> names) {
  for (const QString& d : desktops)
    for (const char* n : names)
      if (d.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString FileUri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

void Complain(const QString& line) { std::fprintf(stderr, "korimax-menu: %s\n", qPrintable(line)); }

// Runs a program within the bound; true when it exits with 0.
bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  // Keeps the two streams apart: standard output goes to the caller, who may parse it, and
  // standard error into the complaint.
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(kToolBoundMs)) return false;
  // A tool that reads standard input sees its end at once instead of waiting for text that will
  // not come.
  process.closeWriteChannel();
  if (!process.waitForFinished(kToolBoundMs)) {
    process.kill();
    // Gives the killed process a moment to end, so that the QProcess is not destroyed while it
    // still runs.
    process.waitForFinished(1000);
    Complain(QStringLiteral("%1 did not answer").arg(program));
    return false;
  }
  if (output != nullptr) *output = process.readAllStandardOutput();
  // The exit code means something only after a normal exit, so a crash is tested for first.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    Complain(QStringLiteral("%1 %2: %3")
                 .arg(program, arguments.join(QLatin1Char(' ')),
                      QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return false;
  }
  return true;
}

// The portal answers a request with a Response signal on the request's own
// object; waits for it within the bound.
class PortalResponse : public QObject {
  Q_OBJECT
 public:
  // Empty until the portal answers, which tells a missing answer from the answer 0, success.
  std::optional<uint> code;
 public slots:
  void Response(uint response, const QVariantMap&) {
    code = response;
    emit answered();
  }
 signals:
  void answered();
};

// A connection of its own to the session bus named in the environment now,
// for the length of one request.
struct SessionBus {
  // Both D-Bus routes use this one connection name, so one SessionBus must be gone before the next
  // is made; otherwise they would share a connection and the first destructor would close it for
  // both. SetBackground's routes run one after another, which keeps to this.
  QDBusConnection connection =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("korimax-bg"));
  ~SessionBus() { QDBusConnection::disconnectFromBus(QStringLiteral("korimax-bg")); }
};

// Success takes two steps: the method reply says only that the request was accepted, and the
// Response signal brings its outcome. When either is missing or negative the result is false and
// SetBackground moves on to the next route.
bool ThroughPortal(const QString& path) {
  const SessionBus session;
  QDBusConnection bus = session.connection;
  if (!bus.isConnected()) return false;
  const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
  const QString object = QStringLiteral("/org/freedesktop/portal/desktop");
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, object, QStringLiteral("org.freedesktop.portal.Wallpaper"), QStringLiteral("SetWallpaperURI"));
  QVariantMap options;
  options.insert(QStringLiteral("show-preview"), false);
  options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
  call << QString() << FileUri(path) << options;
  PortalResponse response;
  // Listen before asking: the portal may answer before the call returns.
  bus.connect(service, QString(), QStringLiteral("org.freedesktop.portal.Request"),
              QStringLiteral("Response"), &response, SLOT(Response(uint, QVariantMap)));
  const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalBoundMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    Complain(QStringLiteral("no wallpaper portal: %1").arg(reply.errorMessage()));
    return false;
  }
  QEventLoop loop;
  QObject::connect(&response, &PortalResponse::answered, &loop, &QEventLoop::quit);
  QTimer::singleShot(kPortalBoundMs, &loop, &QEventLoop::quit);
  // If the answer is already here, answered() was emitted before the loop was connected to it, and
  // exec would sit until the timer ran out.
  if (!response.code) loop.exec();
  // The loop ends on the answer or on the timer; a code that is still empty means it was the
  // timer.
  if (!response.code) {
    Complain(QStringLiteral("the wallpaper portal did not answer"));
    return false;
  }
  if (*response.code != 0) Complain(QStringLiteral("the wallpaper portal refused (%1)").arg(*response.code));
  return *response.code == 0;
}

// Xfce keeps a last-image property for each monitor and workspace, so the channel is listed first
// and every such property is set. The result is true when at least one was set, and false when
// none is listed.
bool ThroughXfce(const QString& path) {
  QByteArray listed;
  if (!Run(QStringLiteral("xfconf-query"),
           {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}, &listed))
    return false;
  bool any = false;
  for (const QByteArray& line : listed.split('\n')) {
    const QString property = QString::fromUtf8(line.trimmed());
    if (!property.endsWith(QLatin1String("/last-image"))) continue;
    // Run stands on the left of the ||, so it is called for each property even after one has
    // succeeded.
    any = Run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                                               QStringLiteral("-p"), property, QStringLiteral("-s"), path}) ||
          any;
  }
  return any;
}

// Plasma is reached by a script over D-Bus, not by a command. True means that the call was
// answered without a D-Bus error.
bool ThroughPlasma(const QString& path) {
  const SessionBus session;
  QDBusConnection bus = session.connection;
  if (!bus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                     QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
  call << PlasmaScript(path);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kToolBoundMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    Complain(QStringLiteral("Plasma did not take the background: %1").arg(reply.errorMessage()));
    return false;
  }
  return true;
}

}  // namespace

// Builds the list without starting anything; programExists is passed in, so the choice depends on
// the arguments alone. "ubuntu:GNOME" gives the portal and, when gsettings exists, two commands
// for the light and dark pictures.
std::vector<Step> Routes(const QString& currentDesktop, const QString& path,
                         const std::function<bool(const QString& program)>& programExists) {
  const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  std::vector<Step> routes{Portal{}};
  const QString uri = FileUri(path);
  auto gsettings = [&](const char* schema, const char* key, const QString& value) {
    if (programExists(QStringLiteral("gsettings")))
      routes.push_back(Command{QStringLiteral("gsettings"),
                               {QStringLiteral("set"), QLatin1String(schema), QLatin1String(key), value}});
  };
  // The first group that matches decides, so a desktop gets the routes of one group only, after
  // the portal.
  if (Names(desktops, {"GNOME", "Unity", "Budgie", "Pantheon", "GNOME-Classic", "GNOME-Flashback"})) {
    gsettings("org.gnome.desktop.background", "picture-uri", uri);
    gsettings("org.gnome.desktop.background", "picture-uri-dark", uri);
  } else if (Names(desktops, {"X-Cinnamon", "Cinnamon"})) {
    gsettings("org.cinnamon.desktop.background", "picture-uri", uri);
  } else if (Names(desktops, {"MATE"})) {
    // MATE's key takes a plain file path, where the GNOME and Cinnamon keys take a URI.
    gsettings("org.mate.background", "picture-filename", path);
  } else if (Names(desktops, {"XFCE"})) {
    if (programExists(QStringLiteral("xfconf-query"))) routes.push_back(Xfce{});
  } else if (Names(desktops, {"KDE"})) {
    routes.push_back(Plasma{});
  } else if (Names(desktops, {"LXQt"})) {
    if (programExists(QStringLiteral("pcmanfm-qt")))
      routes.push_back(Command{QStringLiteral("pcmanfm-qt"), {QStringLiteral("--set-wallpaper"), path}});
  } else if (Names(desktops, {"LXDE"})) {
    if (programExists(QStringLiteral("pcmanfm")))
      routes.push_back(Command{QStringLiteral("pcmanfm"), {QStringLiteral("--set-wallpaper"), path}});
  }
  // For an unknown desktop, or when the tool is not installed, the portal is the only route left.
  return routes;
}

QString PlasmaScript(const QString& path) {
  QString quoted = path;
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
  quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  // The script sets the picture on each desktop Plasma lists. The path stands inside a JavaScript
  // string, so it goes in as a percent-encoded URL: a double quote becomes %22 and cannot end the
  // string.
  return QStringLiteral(
             "for (const d of desktops()) { d.wallpaperPlugin = \"org.kde.image\"; "
             "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"]; "
             "d.writeConfig(\"Image\", \"%1\"); }")
      .arg(QUrl::fromLocalFile(path)
               .toString(QUrl::FullyEncoded)
               .replace(QLatin1Char('"'), QLatin1String("%22")));
}

QString SetBackground(const QString& path) {
  const auto exists = [](const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
  };
  // When XDG_CURRENT_DESKTOP is not set the name is empty, and Routes offers the portal alone.
  const std::vector<Step> routes = Routes(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), path, exists);
  bool commandWorked = false;
  bool commandTried = false;
  for (const Step& step : routes) {
    if (std::holds_alternative<Portal>(step)) {
      if (ThroughPortal(path)) return QString();
    } else if (const auto* command = std::get_if<Command>(&step)) {
      // The commands of one desktop go together (GNOME's light and dark keys).
      commandTried = true;
      // Run comes first in the ||, so a second command still runs after the first has worked. One
      // success is enough, as an older GNOME may lack the dark key. The result is therefore judged
      // after the loop, while the other routes return at once.
      commandWorked = Run(command->program, command->arguments) || commandWorked;
    } else if (std::holds_alternative<Xfce>(step)) {
      if (ThroughXfce(path)) return QString();
    } else if (std::holds_alternative<Plasma>(step)) {
      if (ThroughPlasma(path)) return QString();
    }
  }
  if (commandWorked) return QString();
  if (commandTried)
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "デスクトップの壁紙を設定できませんでした。"));
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "このデスクトップには壁紙を設定できません。"));
}

}  // namespace korimax::background

namespace korimax {

namespace {

// A file name from the disc as a name in a folder of ours: its last part,
// without separators or a leading dot; a picture without a usable name is
// "wallpaper.jpg".
QString PlainFileName(const QString& fileName) {
  // Both separators are cut, since names from the disc may use backslashes: "PIC\SEA.BMP" gives
  // "SEA.BMP". A name of ".." loses its dots below, ends up empty and becomes "wallpaper.jpg".
  QString name = fileName.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  name.remove(QChar(0));
  return name.isEmpty() ? QStringLiteral("wallpaper.jpg") : name;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves an
// existing file as it was.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// Returns an empty string on success, else the text to show. A picture with the same plain name
// replaces the earlier copy.
QString QtDesktop::SetDesktopBackground(const QByteArray& picture, const QString& fileName) {
  // The desktop reads the picture later and again: a copy of our own, in the
  // user's data folder, outlives the disc and the cache.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/korimax-menu/backgrounds");
  const QString path = folder + QLatin1Char('/') + PlainFileName(fileName);
  if (!QDir().mkpath(folder) || !WriteWhole(path, picture)) {
    std::fprintf(stderr, "korimax-menu: cannot write %s\n", qPrintable(path));
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "壁紙のファイルを書けませんでした: ")) + path;
  }
  return background::SetBackground(path);
}

// Saves either the original bytes unchanged or the shown image encoded as PNG; without original
// bytes only PNG is offered. False means cancelled or failed, and only a failure shows a box.
bool QtDesktop::SavePicture(const QImage& shown, const QByteArray& original, const QString& fileName) {
  const QString name = PlainFileName(fileName);
  const QString suffix = QFileInfo(name).suffix();
  const QString originalFilter = WithEnglishBeside(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "元の形式"))) +
                                 QStringLiteral(" (*.%1)").arg(suffix);
  const QString pngFilter = QStringLiteral("PNG (*.png)");
  // Passed to the dialog by pointer: it preselects a filter and afterwards holds the one the user
  // picked.
  QString chosenFilter = original.isEmpty() ? pngFilter : originalFilter;
  // The user's pictures folder where there is one, else the home folder.
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!QFileInfo(pictures).isDir()) pictures = QDir::homePath();
  const QString path = QFileDialog::getSaveFileName(
      QApplication::activeWindow(),
      WithEnglishBeside(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前を付けて保存"))),
      QDir(pictures).filePath(name),
      original.isEmpty() ? pngFilter : originalFilter + QStringLiteral(";;") + pngFilter, &chosenFilter);
  if (path.isEmpty()) return false;
  // A typed .png name wins over the filter: "sea.png" saved under the original format is still
  // encoded as PNG, so the contents match the extension.
  const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || original.isEmpty() ||
                   chosenFilter == pngFilter;
  bool written = false;
  if (png) {
    QSaveFile file(path);
    // The commit comes last and only after the image was encoded, so a failed encoding does not
    // replace an existing file.
    written = file.open(QIODevice::WriteOnly) && QImageWriter(&file, "png").write(shown) && file.commit();
  } else {
    written = WriteWhole(path, original);
  }
  if (!written) {
    std::fprintf(stderr, "korimax-menu: cannot write %s\n", qPrintable(path));
    ShowMessageBox(QApplication::activeWindow(),
                   QStringLiteral(QT_TRANSLATE_NOOP("korimax", "保存できませんでした: ")) + path,
                   MessageButtons::Ok, MessageIcon::Exclamation, QString());
  }
  return written;
}

}  // namespace korimax

#include "DesktopBackground.moc"
