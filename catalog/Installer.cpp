#include "catalog/Installer.h"

#include "platform/InstallRoot.h"
#include "platform/program/ProgramKind.h"
#include "services/DiscServices.h"

#include <cstdio>
#include <optional>

namespace korimax {

namespace {

const QChar kBackslash = QLatin1Char('\\');
const QChar kQuote = QLatin1Char('"');

bool SameKind(const QString& kind, const char* code) {
  return kind.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The levels of a full folder below its drive's root ("Q:\FREE\NET\": 2).
int DepthBelowRoot(const QString& folder) {
  const QString path = folder.size() >= 2 && folder.at(1) == QLatin1Char(':') ? folder.mid(2) : folder;
  int depth = 0;
  for (const QString& part : path.split(kBackslash, Qt::SkipEmptyParts))
    if (part != QStringLiteral(".")) ++depth;
  return depth;
}

// Whether a file field (its "/" read as "\") names a file or folder below
// its disc folder: no drive, no root, and no component of dots and blanks
// but "." and "..", since Windows drops a component's trailing dots and
// blanks (". ." and "..." would climb). A ".." is taken only where `climbs`
// holds, and only while the path stays on the disc, whose root is `depth`
// levels above the disc folder.
bool StaysInside(const QString& file, bool climbs, int depth) {
  if (file.contains(QLatin1Char(':')) || file.startsWith(kBackslash)) return false;
  for (const QString& part : file.split(kBackslash)) {
    if (part == QStringLiteral("..")) {
      if (!climbs || --depth < 0) return false;
    } else if (part.count(QLatin1Char('.')) >= 2 &&
               part.count(QLatin1Char('.')) + part.count(QLatin1Char(' ')) == part.size()) {
      return false;
    } else if (!part.isEmpty() && part != QStringLiteral(".")) {
      ++depth;
    }
  }
  return true;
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

// The names every plan is made of.
struct Names {
  QString file;       // as InstallPlan::file
  QString source;     // the entry's file on the disc
  QString extension;  // as InstallPlan::extension
  QString baseName;
  QString plainTarget;

  bool Is(const char* upper) const { return extension == QLatin1String(upper); }
};

Names NamesOf(const InstallInput& in, const QString& sourceFolder) {
  Names n;
  n.file = QString(in.selectedFile).replace(QLatin1Char('/'), kBackslash);
  n.source = sourceFolder + n.file;
  const QString tail = n.file.right(3);
  n.extension = tail.toUpper();
  if (!n.Is("EXE") && !n.Is("LZH") && !n.Is("ZIP") && !n.Is("HTM")) n.extension = tail;
  // Ending at the first ".", BaseName never holds a climb: the install
  // folder stays inside the collection's folder, whatever the field says.
  const qsizetype dot = n.file.indexOf(QLatin1Char('.'));
  n.baseName = dot < 0 ? QString() : n.file.left(dot);
  n.plainTarget = InstallRoot(in.desktopFolder) + kBackslash + in.catalogFolder + kBackslash + n.baseName;
  return n;
}

std::optional<install::Refuse> Refusal(const InstallInput& in, const Names& n, const QString& sourceFolder) {
  const bool exe = n.Is("EXE");
  const bool copy = SameKind(in.kind, "COPY");
  // What is only read from the disc (a folder shown, a set-up started, a
  // file opened) may climb out of its disc folder; what is copied or
  // unpacked comes from the disc folder or a subfolder of it.
  const bool readsOnly =
      SameKind(in.kind, "FOLDER") ||
      (!copy && ((exe && !SameKind(in.kind, "DOS")) || (!exe && !n.Is("LZH") && !n.Is("ZIP"))));
  if (!HasForbiddenCharacter(in.selectedFile) && StaysInside(n.file, readsOnly, DepthBelowRoot(sourceFolder)))
    return std::nullopt;
  return install::Refuse{
      QStringLiteral("not installed: \"%1\" is not a plain file name below %2")
          .arg(Printable(in.selectedFile), sourceFolder),
      QStringLiteral(
          QT_TRANSLATE_NOOP("korimax", "「%1」はファイル名が正しくないため、インストールしませんでした。"))
          .arg(Printable(in.selectedFile))};
}

QString UnpackQuestion(const Names& n) {
  return n.plainTarget + QStringLiteral(QT_TRANSLATE_NOOP("korimax", " に解凍します。"));
}

// The question (empty: none), the levels down to the install folder, its
// two spellings and whether it is shown at the end.
install::Folder FolderOf(const InstallInput& in, const Names& n, const QString& question, bool handOff) {
  install::Folder f;
  f.question = question;
  f.drive = in.windowsFolder.left(2);
  f.desktopFolder = in.desktopFolder;
  f.levels = kInstallRootLevels;
  f.levels << in.catalogFolder;
  f.levels += n.baseName.split(kBackslash, Qt::SkipEmptyParts);  // a subfolder's BaseName: a level each
  f.plainTarget = n.plainTarget;
  f.installTarget = QuoteIfSpaced(n.plainTarget);
  f.handOff = handOff;
  return f;
}

install::ShellCopy PlanShellCopy(const InstallInput& in, const Names& n) {
  // A page is copied without a question; a set-up program copied is not shown.
  const QString question =
      n.Is("HTM") ? QString()
                  : n.plainTarget + QStringLiteral(QT_TRANSLATE_NOOP("korimax", " にコピーします。"));
  return {FolderOf(in, n, question, !n.Is("EXE")), n.source, n.plainTarget + kBackslash};
}

// The disc's unpacking program's command line for an archive, into the
// install folder (the built-in extraction stands in for it).
QString UnpackerCommand(const InstallInput& in, const install::Folder& folder, const QString& archive) {
  return in.unpacker + QStringLiteral(" -a- -s- -e- -d") + folder.installTarget + QLatin1Char(' ') +
         QuoteIfSpaced(archive);
}

install::StartSetup PlanStartSetup(const InstallInput& in, const Names& n) {
  install::Folder folder =
      FolderOf(in, n, QStringLiteral(QT_TRANSLATE_NOOP("korimax", "インストールを開始します。")),
               SameKind(in.kind, "LAU"));
  QString unpack = UnpackerCommand(in, folder, n.source);
  return {std::move(folder), SameKind(in.kind, "NOTICE"), n.source, n.source, std::move(unpack)};
}

install::CopyAndStart PlanCopyAndStart(const InstallInput& in, const Names& n) {
  // The copy sits in the install folder itself, also when the disc keeps
  // the program in a subfolder.
  const QString copy = n.plainTarget + kBackslash + n.file.mid(n.file.lastIndexOf(kBackslash) + 1);
  install::Folder folder = FolderOf(in, n, UnpackQuestion(n), true);
  QString unpack = UnpackerCommand(in, folder, copy);
  return {std::move(folder), n.source, copy, QuoteIfSpaced(copy), std::move(unpack)};
}

install::Unlha PlanUnlha(const InstallInput& in, const Names& n) {
  return {FolderOf(in, n, UnpackQuestion(n), true),
          QStringLiteral("E -a1 ") + kQuote + n.source + kQuote + QLatin1Char(' ') + kQuote + n.plainTarget +
              kBackslash + kQuote,
          n.source};
}

install::StartUnpacker PlanStartUnpacker(const InstallInput& in, const Names& n) {
  install::Folder folder = FolderOf(in, n, UnpackQuestion(n), true);
  QString commandLine = UnpackerCommand(in, folder, n.source);
  return {std::move(folder), n.Is("LZH"), std::move(commandLine)};
}

install::ShellOpen PlanShellOpen(const InstallInput& in, const Names& n, const QString& sourceFolder) {
  const QString question = n.Is("HTM") ? QString() : UnpackQuestion(n);
  return {FolderOf(in, n, question, false), n.source, sourceFolder};
}

InstallAction ActionOf(const InstallInput& in, const Names& n, const QString& sourceFolder) {
  if (auto refused = Refusal(in, n, sourceFolder)) return *std::move(refused);
  if (SameKind(in.kind, "FOLDER"))
    return install::ShowDiscFolder{QStringLiteral("EXPLORER.EXE ,") + n.source};
  if (SameKind(in.kind, "COPY")) return PlanShellCopy(in, n);
  if (n.Is("EXE"))
    return SameKind(in.kind, "DOS") ? InstallAction(PlanCopyAndStart(in, n)) : PlanStartSetup(in, n);
  if (n.Is("LZH") && SameKind(in.kind, "ROOT")) return PlanUnlha(in, n);
  if (n.Is("LZH") || n.Is("ZIP")) return PlanStartUnpacker(in, n);
  return PlanShellOpen(in, n, sourceFolder);
}

// Carries out one plan through the host, an action at a time.
class Installation {
 public:
  Installation(Host& host, const ProgramState& state, const InstallInput& input)
      : host_(host), state_(state), input_(input) {}

  void operator()(const install::Refuse& refused) {
    std::fprintf(stderr, "korimax-menu: %s\n", refused.line.toLocal8Bit().constData());
    Tell(refused.text, MessageIcon::Exclamation);
  }

  void operator()(const install::ShowDiscFolder& show) { host_.shell.Start(show.commandLine); }

  void operator()(const install::ShellCopy& copy) {
    if (!Prepare(copy.folder)) return;
    if (!korimax::ShellCopy(host_, copy.source, copy.destination)) {
      CopyFailed(copy.source, copy.destination);
      return;  // nothing arrived to be shown
    }
    HandOff(copy.folder);
  }

  void operator()(const install::StartSetup& setup) {
    if (!Prepare(setup.folder)) return;
    if (setup.notice)
      Tell(QStringLiteral(QT_TRANSLATE_NOOP(
               "korimax", "このソフトはインストール終了後、手動でランチャーを起動してください。")),
           MessageIcon::Exclamation);
    host_.desktop.ProcessEvents();
    // A program this machine cannot run may still hold what it would
    // install: its archive is offered instead of the start.
    if (const QString refusal = host_.shell.StartRefusal(setup.program);
        !refusal.isEmpty() && CarriesArchive(setup.program)) {
      const QString offer =
          refusal +
          QStringLiteral(
              QT_TRANSLATE_NOOP("korimax",
                                "\n\nこのファイルには書庫が含まれています。代わりに %1 に解凍しますか？"))
              .arg(Shown(setup.folder.plainTarget));
      if (host_.desktop.MessageBox(offer, MessageButtons::YesNo, MessageIcon::Question,
                                   state_.MessageTitle) != MessageAnswer::Yes)
        return;
      host_.shell.Start(setup.unpackCommandLine);
      install::Folder unpacked = setup.folder;
      unpacked.handOff = true;  // the files are in the install folder: show it
      HandOff(unpacked);
      return;
    }
    host_.shell.Start(setup.commandLine);
    HandOff(setup.folder);
  }

  void operator()(const install::CopyAndStart& dos) {
    if (!Prepare(dos.folder)) return;
    host_.desktop.ProcessEvents();
    // Never start an older copy that a failed copy left in place.
    if (!host_.files.CopyFile(dos.source, dos.destination)) {
      CopyFailed(dos.source, dos.destination);
      return;
    }
    // A self-extracting archive is unpacked as the archives of the other
    // entries are; nothing is started.
    host_.shell.Start(CarriesArchive(dos.destination) ? dos.unpackCommandLine : dos.commandLine);
    HandOff(dos.folder);
  }

  void operator()(const install::Unlha& unlha) {
    if (!Prepare(unlha.folder) || !LibraryReady()) return;
    // The library returns when it is done; the folder is shown only then,
    // and only when everything arrived.
    QString output;
    if (host_.unlha.Unlha(unlha.command, &output) != 0) {
      Tell(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n%2"))
               .arg(Shown(unlha.archive), output),
           MessageIcon::Critical);
      return;
    }
    HandOff(unlha.folder);
  }

  void operator()(const install::StartUnpacker& unpack) {
    if (!Prepare(unpack.folder) || (unpack.checksLibrary && !LibraryReady())) return;
    host_.shell.Start(unpack.commandLine);
    HandOff(unpack.folder);
  }

  void operator()(const install::ShellOpen& open) {
    if (!Prepare(open.folder)) return;
    host_.shell.Open(open.target, open.workingFolder);
    HandOff(open.folder);
  }

 private:
  void Tell(const QString& text, MessageIcon icon) {
    host_.desktop.MessageBox(text, MessageButtons::Ok, icon, state_.MessageTitle);
  }

  // Whether the program file carries an LZH or ZIP archive after its stub.
  bool CarriesArchive(const QString& program) const {
    const std::filesystem::path file = host_.files.HostPath(program);
    return !file.empty() && ReadProgramInfo(file).archive != CarriedArchive::None;
  }

  // Messages name host paths: the user has no Q: or Z: drive.
  QString Shown(const QString& path) const { return host_.files.ShownPath(path); }

  void CopyFailed(const QString& source, const QString& destination) {
    Tell(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "コピーできませんでした。\n%1\n→ %2"))
             .arg(Shown(source), Shown(destination)),
         MessageIcon::Critical);
  }

  // The question, unless there is none, then the folder levels; false when
  // the reader did not answer Yes.
  bool Prepare(const install::Folder& folder) {
    if (!folder.question.isEmpty() &&
        host_.desktop.MessageBox(
            QString(folder.question).replace(folder.plainTarget, Shown(folder.plainTarget)),
            MessageButtons::YesNo, MessageIcon::Question, state_.MessageTitle) != MessageAnswer::Yes)
      return false;
    MakeFolderLevels(host_, folder.drive, folder.desktopFolder, folder.levels);
    return true;
  }

  // The archive library free for this program, set up for the unpack; a box
  // and false when it is missing or busy.
  bool LibraryReady() {
    if (!host_.unlha.Available() || host_.unlha.UnlhaGetRunning() != 0) {
      Tell(QStringLiteral(
               QT_TRANSLATE_NOOP("korimax", "Unlha32.dll は使用中です。他のプログラムを終了してください。")),
           MessageIcon::Exclamation);
      return false;
    }
    host_.unlha.UnlhaSetCursorMode(1);
    host_.unlha.UnlhaSetBackGroundMode(0);
    host_.desktop.ProcessEvents();
    return true;
  }

  void HandOff(const install::Folder& folder) {
    if (!folder.handOff) return;
    host_.desktop.ProcessEvents();
    QString target = folder.installTarget;
    OpenInstallFolder(host_, input_, target);
  }

  Host& host_;
  const ProgramState& state_;
  const InstallInput& input_;
};

}  // namespace

InstallPlan PlanInstall(const InstallInput& in) {
  InstallPlan plan;
  plan.sourceFolder = in.sourceFolder;
  if (!plan.sourceFolder.endsWith(kBackslash)) plan.sourceFolder += kBackslash;
  const Names names = NamesOf(in, plan.sourceFolder);
  plan.file = names.file;
  plan.extension = names.extension;
  plan.action = ActionOf(in, names, plan.sourceFolder);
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
  const InstallPlan plan = PlanInstall(input);
  state.SourceFolder = plan.sourceFolder;
  std::visit(Installation(host, state, input), plan.action);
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
  // The tree down to the collection's level; desk ends in its own "\".
  QString p = desk;
  for (const QString& level : kInstallRootLevels + QStringList{input.catalogFolder}) {
    if (p != desk) p += kBackslash;
    p += level;
    if (host.files.Dir(p, kDirFolders).isEmpty()) host.files.MakeFolder(p);
  }

  const QString explorer = QStringLiteral("Explorer.exe /e, ");
  if (WaitForFolder(host, path, 3)) {
    path = QuoteIfSpaced(path);
    host.shell.Start(explorer + path);
    return;
  }
  QString q = InstallRoot(desk);
  if (WaitForFolder(host, q, 1))
    host.shell.Start(explorer + q);
  else
    host.shell.Start(explorer + root);
}

}  // namespace korimax
