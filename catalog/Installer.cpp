#include "catalog/Installer.h"

#include "services/DiscServices.h"

#include <QRegularExpression>

#include <cstdio>

namespace korimax {

namespace {

const QChar kBackslash = QLatin1Char('\\');
const QChar kQuote = QLatin1Char('"');

bool SameKind(const QString& kind, const char* code) {
  return kind.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// A name below the install folder that would leave it: a drive, a root, or a
// ".." component (Windows also takes "/" as a separator, and drops the
// trailing dots and blanks of a component, so ". ." and "..." count too).
bool ReachesOutside(const QString& name) {
  if (name.contains(QLatin1Char(':'))) return true;
  if (name.startsWith(kBackslash) || name.startsWith(QLatin1Char('/'))) return true;
  static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
  for (const QString& part : name.split(separators)) {
    if (part.count(QLatin1Char('.')) >= 2 &&
        part.count(QLatin1Char('.')) + part.count(QLatin1Char(' ')) == part.size())
      return true;
  }
  return false;
}

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.category() == QChar::Other_Control; }

// Characters no Windows file name holds; a quote among them would end the
// quoted paths of the command lines built from the name.
bool HasForbiddenCharacter(const QString& name) {
  for (const QChar c : name) {
    if (IsControl(c)) return true;
    if (QStringLiteral("\"*?<>|").contains(c)) return true;
  }
  return false;
}

bool HasSeparator(const QString& name) {
  return name.contains(kBackslash) || name.contains(QLatin1Char('/'));
}

// The file field as a box may show it: control characters replaced.
QString Printable(const QString& name) {
  QString shown = name;
  for (QChar& c : shown)
    if (IsControl(c)) c = QChar(0xFFFD);
  return shown;
}

QString WithoutTrailingBackslash(const QString& folder) {
  // A drive root keeps its backslash.
  if (folder.endsWith(kBackslash) && folder.size() > 3) return folder.chopped(1);
  return folder;
}

}  // namespace

InstallPlan PlanInstall(const InstallInput& in) {
  InstallPlan plan;
  plan.sourceFolder = in.sourceFolder;
  if (!plan.sourceFolder.endsWith(kBackslash)) plan.sourceFolder += kBackslash;
  const QString source = plan.sourceFolder + in.selectedFile;

  plan.drive = in.windowsFolder.left(2);
  plan.desktopFolder = in.desktopFolder;
  const QString tail = in.selectedFile.right(3);
  plan.extension = tail.toUpper();
  const bool exe = plan.extension == QLatin1String("EXE");
  const bool lzh = plan.extension == QLatin1String("LZH");
  const bool zip = plan.extension == QLatin1String("ZIP");
  const bool htm = plan.extension == QLatin1String("HTM");
  if (!exe && !lzh && !zip && !htm) plan.extension = tail;

  const qsizetype dot = in.selectedFile.indexOf(QLatin1Char('.'));
  plan.baseName = dot < 0 ? QString() : in.selectedFile.left(dot);
  plan.plainTarget =
      in.desktopFolder + QStringLiteral("KORIMX\\200310\\") + in.catalogFolder + kBackslash + plan.baseName;

  const bool folder = SameKind(in.kind, "FOLDER");
  const bool dos = SameKind(in.kind, "DOS");
  const bool copy = SameKind(in.kind, "COPY");
  // Only what is read from the disc may name a file in a subfolder there;
  // whatever is copied or unpacked takes a plain name.
  const bool readsOnly = folder || (!copy && ((exe && !dos) || (!exe && !lzh && !zip)));
  if (HasForbiddenCharacter(in.selectedFile) || ReachesOutside(in.selectedFile) ||
      (!readsOnly && HasSeparator(in.selectedFile))) {
    plan.action = InstallAction::Refuse;
    plan.refusal = QStringLiteral("not installed: \"%1\" is not a plain file name below %2")
                       .arg(Printable(in.selectedFile), plan.sourceFolder);
    plan.refusalText =
        QStringLiteral(
            QT_TRANSLATE_NOOP("korimax", "「%1」はファイル名が正しくないため、インストールしませんでした。"))
            .arg(Printable(in.selectedFile));
    return plan;
  }

  if (folder) {
    plan.action = InstallAction::ShowDiscFolder;
    plan.commandLine = QStringLiteral("EXPLORER.EXE ,") + source;
    plan.installTarget = plan.plainTarget;
    return plan;
  }

  if (htm) {
    plan.ask = false;
  } else if (copy) {
    plan.ask = true;
    plan.question = plan.plainTarget + QStringLiteral(QT_TRANSLATE_NOOP("korimax", " にコピーします。"));
  } else if (!exe || dos) {
    plan.ask = true;
    plan.question = plan.plainTarget + QStringLiteral(QT_TRANSLATE_NOOP("korimax", " に解凍します。"));
  } else {
    plan.ask = true;
    plan.question = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "インストールを開始します。"));
  }

  plan.levels = QStringList{QStringLiteral("KORIMX"), QStringLiteral("200310"), in.catalogFolder};
  if (!plan.baseName.isEmpty()) plan.levels << plan.baseName;

  bool runsInstaller = exe && !dos;
  plan.installTarget = QuoteIfSpaced(plan.plainTarget);

  if (copy) {
    plan.action = InstallAction::ShellCopy;
    plan.copySource = source;
    plan.copyDestination = plan.plainTarget + kBackslash;
  } else if (exe) {
    plan.notice = SameKind(in.kind, "NOTICE");
    if (dos) {
      plan.action = InstallAction::CopyAndStart;
      plan.copySource = source;
      plan.copyDestination = plan.plainTarget + kBackslash + in.selectedFile;
      plan.commandLine = QuoteIfSpaced(plan.copyDestination);
    } else {
      plan.action = InstallAction::StartSetup;
      plan.commandLine = source;
    }
  } else if (lzh && SameKind(in.kind, "ROOT")) {
    plan.needsArchiveLibrary = true;
    plan.action = InstallAction::Unlha;
    plan.archive = source;
    plan.unlhaCommand = QStringLiteral("E -a1 ") + kQuote + source + kQuote + QLatin1Char(' ') + kQuote +
                        plan.plainTarget + kBackslash + kQuote;
  } else if (lzh || zip) {
    plan.needsArchiveLibrary = lzh;
    plan.action = InstallAction::StartUnpacker;
    plan.commandLine = in.unpacker + QStringLiteral(" -a- -s- -e- -d") + plan.installTarget +
                       QLatin1Char(' ') + QuoteIfSpaced(source);
  } else {
    runsInstaller = true;
    plan.action = InstallAction::ShellOpen;
    plan.openTarget = source;
  }

  plan.handOff = !runsInstaller || (exe && SameKind(in.kind, "LAU"));
  return plan;
}

bool MakeFolderLevels(Host& host, const QString& drive, const QString& desktopFolder,
                      const QStringList& levels) {
  FileSystem& files = host.files;
  const QString desktop = WithoutTrailingBackslash(desktopFolder);
  if (files.Dir(desktop, kDirFolders).isEmpty()) files.MakeFolder(desktop);
  files.ChangeDrive(drive);
  if (!files.ChangeFolder(desktop)) return false;
  for (const QString& level : levels) {
    files.MakeFolder(level);  // an existing level stays as it is
    if (!files.ChangeFolder(level)) return false;
  }
  return true;
}

bool ShellCopy(Host& host, const QString& source, const QString& destination) {
  return host.shell.Copy(source, destination);
}

void InstallItem(Host& host, ProgramState& state, const QString& kind) {
  InstallInput input;
  input.kind = kind;
  input.sourceFolder = state.SourceFolder;
  input.selectedFile = state.SelectedFile;
  input.catalogFolder = state.CatalogFolder;
  input.desktopFolder = DesktopFolder(host);
  input.windowsFolder = WindowsFolder(host);
  input.unpacker = AppFilePath(host, QStringLiteral("LHASA017\\LHASA.EXE"));
  InstallPlan plan = PlanInstall(input);
  state.SourceFolder = plan.sourceFolder;

  auto tell = [&](const QString& text, MessageIcon icon) {
    host.desktop.MessageBox(text, MessageButtons::Ok, icon, state.MessageTitle);
  };
  // Messages name host paths: the user has no Q: or Z: drive.
  auto shown = [&](const QString& path) { return host.files.ShownPath(path); };
  auto copyFailed = [&] {
    tell(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "コピーできませんでした。\n%1\n→ %2"))
             .arg(shown(plan.copySource), shown(plan.copyDestination)),
         MessageIcon::Critical);
  };

  switch (plan.action) {
    case InstallAction::Refuse:
      std::fprintf(stderr, "korimax-menu: %s\n", plan.refusal.toLocal8Bit().constData());
      tell(plan.refusalText, MessageIcon::Exclamation);
      return;
    case InstallAction::ShowDiscFolder:
      host.shell.Start(plan.commandLine);
      return;
    default:
      break;
  }

  if (plan.ask && host.desktop.MessageBox(
                      QString(plan.question).replace(plan.plainTarget, shown(plan.plainTarget)),
                      MessageButtons::YesNo, MessageIcon::Question, state.MessageTitle) != MessageAnswer::Yes)
    return;

  MakeFolderLevels(host, plan.drive, plan.desktopFolder, plan.levels);

  switch (plan.action) {
    case InstallAction::ShellCopy:
      if (!ShellCopy(host, plan.copySource, plan.copyDestination)) {
        copyFailed();
        return;  // nothing arrived to be shown
      }
      break;
    case InstallAction::StartSetup:
    case InstallAction::CopyAndStart:
      if (plan.notice)
        tell(QStringLiteral(QT_TRANSLATE_NOOP(
                 "korimax", "このソフトはインストール終了後、手動でランチャーを起動してください。")),
             MessageIcon::Exclamation);
      host.desktop.ProcessEvents();
      if (plan.action == InstallAction::CopyAndStart) {
        // Never start an older copy that a failed copy left in place.
        if (!host.files.CopyFile(plan.copySource, plan.copyDestination)) {
          copyFailed();
          return;
        }
        host.shell.Start(plan.commandLine);
      } else {
        host.shell.Start(plan.commandLine);
      }
      break;
    case InstallAction::Unlha:
    case InstallAction::StartUnpacker:
      if (plan.needsArchiveLibrary) {
        if (!host.unlha.Available() || host.unlha.UnlhaGetRunning() != 0) {
          tell(QStringLiteral(QT_TRANSLATE_NOOP(
                   "korimax", "Unlha32.dll は使用中です。他のプログラムを終了してください。")),
               MessageIcon::Exclamation);
          return;
        }
        host.unlha.UnlhaSetCursorMode(1);
        host.unlha.UnlhaSetBackGroundMode(0);
        host.desktop.ProcessEvents();
      }
      if (plan.action == InstallAction::Unlha) {
        // The library returns when it is done; the folder is shown only then,
        // and only when everything arrived.
        QString output;
        if (host.unlha.Unlha(plan.unlhaCommand, &output) != 0) {
          tell(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n%2"))
                   .arg(shown(plan.archive), output),
               MessageIcon::Critical);
          return;
        }
      } else {
        host.shell.Start(plan.commandLine);
      }
      break;
    case InstallAction::ShellOpen:
      host.shell.Open(plan.openTarget, plan.sourceFolder);
      break;
    default:
      break;
  }

  if (plan.handOff) {
    host.desktop.ProcessEvents();
    QString target = plan.installTarget;
    OpenInstallFolder(host, input, target);
  }
}

bool WaitForFolder(Host& host, QString& path, int seconds) {
  if (path.startsWith(kQuote) && path.endsWith(kQuote)) {
    if (path.size() < 2) return false;
    path = path.mid(1, path.size() - 2);
  }
  const std::uint32_t limit = static_cast<std::uint32_t>(seconds) * 1000u;
  const std::uint32_t t0 = static_cast<std::uint32_t>(host.clock.TickCount());
  for (;;) {
    // The difference modulo 2^32 stays right when the counter wraps.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(host.clock.TickCount()) - t0;
    if (elapsed >= limit) return false;
    if (!host.files.Dir(path, kDirFolders).isEmpty()) return true;
    host.desktop.ProcessEvents();
  }
}

void OpenInstallFolder(Host& host, const InstallInput& input, QString& path) {
  const QString root = input.windowsFolder.left(3);
  const QString& desk = input.desktopFolder;
  QString p = desk + QStringLiteral("KORIMX");
  for (const QString& next : {QStringLiteral("200310"), input.catalogFolder}) {
    if (host.files.Dir(p, kDirFolders).isEmpty()) host.files.MakeFolder(p);
    p += kBackslash + next;
  }
  if (host.files.Dir(p, kDirFolders).isEmpty()) host.files.MakeFolder(p);

  const QString explorer = QStringLiteral("Explorer.exe /e, ");
  if (WaitForFolder(host, path, 3)) {
    path = QuoteIfSpaced(path);
    host.shell.Start(explorer + path);
    return;
  }
  QString q = desk + QStringLiteral("KORIMX\\200310");
  if (WaitForFolder(host, q, 1))
    host.shell.Start(explorer + q);
  else
    host.shell.Start(explorer + root);
}

}  // namespace korimax
