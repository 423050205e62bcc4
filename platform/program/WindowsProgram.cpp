/*
 * Chooses what runs a program on a Linux desktop, and words the boxes shown when nothing can.
 * DecideProgramStart sends a DOS program to DOSBox and passes the Windows kinds and batch files
 * through WineRefusal, whose text becomes the box if Wine is absent or has the wrong width.
 * DecidePrefix then judges the Wine prefix from facts its caller has gathered, with PrefixArchOf
 * reading the architecture out of system.reg. The functions keep no state between calls and start
 * nothing, so each answer depends on the arguments alone.
 */
#include "platform/program/WindowsProgram.h"

#include <cstring>

namespace korimax {

// A width is ruled out only when the other loader is the one found. With a 64-bit loader alone
// this gives false and WineRuns64Bit gives true; with neither loader found both give true, so an
// unknown layout does not lead to a refusal.
bool WineRuns32Bit(bool has64BitLoader, bool has32BitLoader) { return has32BitLoader || !has64BitLoader; }

bool WineRuns64Bit(bool has64BitLoader, bool has32BitLoader) { return has64BitLoader || !has32BitLoader; }

// Returns one of "debian", "fedora", "arch" or "suse", the names InstallCommand compares with, or
// an empty string for an unknown system. ID=linuxmint with ID_LIKE="ubuntu debian" gives the names
// linuxmint, ubuntu and debian, and so "debian".
QString DistributionFamily(const QByteArray& osRelease) {
  QString id;
  QString like;
  for (const QByteArray& raw : osRelease.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    auto value = [&line](const char* key) {
      QString v = line.mid(qstrlen(key));
      // os-release values may stand in double or single quotes. The size check keeps a lone quote
      // from being cut as if it were a pair.
      if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))))
        v = v.mid(1, v.size() - 2);
      return v.toLower();
    };
    // The key must start the line, so VERSION_ID= is not taken for ID=, and ID_LIKE= does not
    // match here because its third character is an underscore.
    if (line.startsWith(QLatin1String("ID="))) id = value("ID=");
    if (line.startsWith(QLatin1String("ID_LIKE="))) like = value("ID_LIKE=");
  }
  const QStringList names = (id + QLatin1Char(' ') + like).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The families are the outer loop, so their order decides, not the order of the names in the
  // file. The hyphen test accepts variants: "opensuse-leap" matches "opensuse" and is folded into
  // "suse" below.
  for (const char* family : {"debian", "ubuntu", "fedora", "rhel", "arch", "suse", "opensuse"}) {
    for (const QString& name : names) {
      if (name == QLatin1String(family) || name.startsWith(QLatin1String(family) + QLatin1Char('-'))) {
        if (name.startsWith(QLatin1String("ubuntu"))) return QStringLiteral("debian");
        if (name.startsWith(QLatin1String("rhel"))) return QStringLiteral("fedora");
        if (name.startsWith(QLatin1String("opensuse"))) return QStringLiteral("suse");
        return QLatin1String(family);
      }
    }
  }
  return QString();
}

namespace {

// The lines of a box that ask for a package; each is marked on its own.
QString InstallCommand(const QString& family, const char* debian, const char* fedora, const char* arch,
                       const char* suse) {
  // An unknown family gives an empty string. Callers test for that and tell the user to use the
  // system's own package manager instead of naming a command.
  if (family == QLatin1String("debian")) return QLatin1String(debian);
  if (family == QLatin1String("fedora")) return QLatin1String(fedora);
  if (family == QLatin1String("arch")) return QLatin1String(arch);
  if (family == QLatin1String("suse")) return QLatin1String(suse);
  return QString();
}

// A 16-bit program counts too, since it runs on the 32-bit part of Wine.
bool Needs32Bit(ProgramKind kind) { return kind == ProgramKind::Windows32 || kind == ProgramKind::Windows16; }

QString Add32BitWine(const QString& family) {
  if (family == QLatin1String("debian"))
    return QStringLiteral(
        QT_TRANSLATE_NOOP("korimax",
                          "端末で次のコマンドを実行して 32 ビットの Wine を追加してください。\n"
                          "    sudo dpkg --add-architecture i386\n"
                          "    sudo apt update\n"
                          "    sudo apt install wine32"));
  return QStringLiteral(QT_TRANSLATE_NOOP(
      "korimax", "お使いのシステムのパッケージ管理で 32 ビットの Wine を追加してください。"));
}

}  // namespace

// The text returned is the whole box; nullopt means Wine can take the program. Batch files are
// refused only when Wine is missing, as the width checks below name the Windows kinds alone.
std::optional<QString> WineRefusal(ProgramKind kind, const WineInstall& wine, const QString& family) {
  // This comes before the width checks because runs32 and runs64 default to true and say nothing
  // about whether Wine is there at all.
  if (wine.wine.isEmpty()) {
    // Debian's wine brings the 64-bit part alone; a 32-bit program needs both.
    const QString command =
        family == QLatin1String("debian") && (Needs32Bit(kind) || kind == ProgramKind::Batch)
            ? QStringLiteral(
                  "sudo dpkg --add-architecture i386\n    sudo apt update\n    sudo apt install wine "
                  "wine32")
            : InstallCommand(family, "sudo apt install wine", "sudo dnf install wine", "sudo pacman -S wine",
                             "sudo zypper install wine");
    QString text = QStringLiteral(
        QT_TRANSLATE_NOOP("korimax",
                          "このソフトは Windows 用のプログラムです。\n"
                          "Linux で動かすには Wine が必要ですが、Wine がインストールされていません。\n\n"));
    if (command.isEmpty())
      text += QStringLiteral(QT_TRANSLATE_NOOP(
          "korimax", "お使いのシステムのパッケージ管理で wine をインストールしてください。"));
    else
      text += QStringLiteral(QT_TRANSLATE_NOOP(
                  "korimax", "端末で次のコマンドを実行して Wine をインストールしてください。\n    ")) +
              command;
    return text;
  }
  // With a 64-bit-only Wine, a Windows32 program stops here while a Windows64 program passes on
  // and gets nullopt at the end.
  if (kind == ProgramKind::Windows32 && !wine.runs32)
    return QStringLiteral(QT_TRANSLATE_NOOP(
               "korimax",
               "このソフトは 32 ビットの Windows 用プログラムです。\n"
               "インストールされている Wine は 64 ビットのプログラムしか動かせません。\n\n")) +
           Add32BitWine(family);
  if (kind == ProgramKind::Windows16 && !wine.runs32)
    return QStringLiteral(QT_TRANSLATE_NOOP(
               "korimax",
               "このソフトは 16 ビットの Windows（Windows 3.1）用プログラムです。\n"
               "16 ビットのプログラムは 32 ビットの Wine で動きますが、インストールされている Wine は "
               "64 ビットのプログラムしか動かせません。\n\n")) +
           Add32BitWine(family);
  if (kind == ProgramKind::Windows64 && !wine.runs64) {
    QString text = QStringLiteral(
        QT_TRANSLATE_NOOP("korimax",
                          "このソフトは 64 ビットの Windows 用プログラムです。\n"
                          "インストールされている Wine は 32 ビットのプログラムしか動かせません。\n\n"));
    if (family == QLatin1String("debian"))
      text += QStringLiteral(
          QT_TRANSLATE_NOOP("korimax",
                            "端末で次のコマンドを実行して 64 ビットの Wine を追加してください。\n"
                            "    sudo apt install wine64"));
    else
      text += QStringLiteral(QT_TRANSLATE_NOOP(
          "korimax", "お使いのシステムのパッケージ管理で 64 ビットの Wine を追加してください。"));
    return text;
  }
  return std::nullopt;
}

// The kind alone settles NotProgram and WindowsOther, whatever is installed. Dos looks only at
// runners.dosbox, so a missing Wine does not matter to it; the remaining kinds leave the switch
// and are judged by WineRefusal.
ProgramStart DecideProgramStart(ProgramKind kind, const ProgramRunners& runners, const QString& family,
                                const QString& shownProgram) {
  switch (kind) {
    case ProgramKind::NotProgram:
      return CannotStart{
          QStringLiteral(
              QT_TRANSLATE_NOOP("korimax", "「%1」は Windows のプログラムではないため、起動しませんでした。"))
              .arg(shownProgram),
          QStringLiteral("not starting %1: it is not a Windows program").arg(shownProgram),
          QStringLiteral("not a Windows program")};
    case ProgramKind::WindowsOther:
      return CannotStart{
          QStringLiteral(QT_TRANSLATE_NOOP("korimax",
                                           "「%1」は x86 以外のプロセッサー用の Windows プログラムのため、"
                                           "このコンピューターでは動かせません。"))
              .arg(shownProgram),
          QStringLiteral("not starting %1: a Windows program for another processor").arg(shownProgram),
          QStringLiteral("a Windows program for another processor")};
    case ProgramKind::Dos: {
      if (!runners.dosbox.isEmpty()) return StartInDosBox{};
      const QString command = InstallCommand(family, "sudo apt install dosbox", "sudo dnf install dosbox",
                                             "sudo pacman -S dosbox", "sudo zypper install dosbox");
      QString text = QStringLiteral(QT_TRANSLATE_NOOP(
          "korimax",
          "このソフトは MS-DOS 用のプログラムです。\n"
          "Linux で動かすには DOSBox が必要ですが、DOSBox がインストールされていません。\n\n"));
      if (command.isEmpty())
        text += QStringLiteral(QT_TRANSLATE_NOOP(
            "korimax", "お使いのシステムのパッケージ管理で dosbox をインストールしてください。"));
      else
        text += QStringLiteral(QT_TRANSLATE_NOOP(
                    "korimax", "端末で次のコマンドを実行して DOSBox をインストールしてください。\n    ")) +
                command;
      return CannotStart{
          text,
          QStringLiteral("cannot start %1: a DOS program, and dosbox is not installed").arg(shownProgram)};
    }
    case ProgramKind::Windows16:
    case ProgramKind::Windows32:
    case ProgramKind::Windows64:
    case ProgramKind::Batch:
      break;
  }
  // The test on the empty wine command repeats WineRefusal's first one, so the English reason
  // agrees with the box. A Windows32 program on a 64-bit-only Wine gives "a Windows 32-bit
  // program, and this wine cannot run it".
  if (auto refusal = WineRefusal(kind, runners.wine, family)) {
    const QString why =
        runners.wine.wine.isEmpty()
            ? QStringLiteral("wine is not installed")
            : QStringLiteral("a %1 program, and this wine cannot run it").arg(ProgramKindName(kind));
    return CannotStart{*refusal, QStringLiteral("cannot start %1: %2").arg(shownProgram, why), why};
  }
  return StartInWine{};
}

std::optional<PrefixArch> PrefixArchOf(const QByteArray& systemReg) {
  // Wine writes it near the top: "#arch=win32" or "#arch=win64".
  const QByteArray head = systemReg.left(4096);
  // The newline in the pattern ties it to the start of a line, so the same text inside a longer
  // line does not count.
  if (head.contains("\n#arch=win64")) return PrefixArch::Win64;
  if (head.contains("\n#arch=win32")) return PrefixArch::Win32;
  return std::nullopt;
}

// The checks run from no prefix at all, through the mismatches between prefix, program and Wine,
// to using it as it is. Remaking deletes the software installed inside, so those results carry a
// question for the user.
PrefixDecision DecidePrefix(const WinePrefixFound& found, ProgramKind kind, const WineInstall& wine,
                            const QString& shownPrefix) {
  // One prefix serves every program: 64-bit wherever Wine runs 64-bit programs.
  const PrefixArch wanted = wine.runs64 ? PrefixArch::Win64 : PrefixArch::Win32;
  if (!found.made) return MakePrefix{wanted};
  const QString remake = QStringLiteral(QT_TRANSLATE_NOOP(
      "korimax", "\n\n作り直しますか？このフォルダの中にインストールしたソフトは消えます。"));
  // A prefix whose architecture could not be read is taken to have the wanted one, so the missing
  // line by itself is no ground for remaking it.
  const PrefixArch arch = found.arch.value_or(wanted);
  // wine.runs32 is needed here: a Wine without its 32-bit part would only make another prefix that
  // lacks it.
  if (arch == PrefixArch::Win64 && Needs32Bit(kind) && wine.runs32 && !found.has32BitPart)
    return RemakePrefix{
        wanted, QStringLiteral(
                    QT_TRANSLATE_NOOP(
                        "korimax",
                        "Wine の設定フォルダ %1 は、32 ビットの Wine がインストールされる前に作られたため、"
                        "32 ビットのプログラムを動かせません。"))
                        .arg(shownPrefix) +
                    remake};
  // A 32-bit prefix is given up only for a 64-bit program. A Windows32 program keeps using it even
  // where a new prefix would be Win64.
  if (arch == PrefixArch::Win32 && kind == ProgramKind::Windows64 && wine.runs64)
    return RemakePrefix{
        PrefixArch::Win64,
        QStringLiteral(
            QT_TRANSLATE_NOOP(
                "korimax",
                "Wine の設定フォルダ %1 は 32 ビット専用のため、64 ビットのプログラムを動かせません。"))
                .arg(shownPrefix) +
            remake};
  // This holds for every kind of program, since a 32-bit-only Wine cannot work in a 64-bit prefix.
  // Here wanted is Win32, so Win64 can only have come from found.arch.
  if (arch == PrefixArch::Win64 && !wine.runs64)
    return RemakePrefix{
        PrefixArch::Win32,
        QStringLiteral(
            QT_TRANSLATE_NOOP("korimax",
                              "Wine の設定フォルダ %1 は 64 ビット用ですが、インストールされている "
                              "Wine は 32 ビットのプログラムしか動かせません。"))
                .arg(shownPrefix) +
            remake};
  return UsePrefix{};
}

QString WineFailureText(const QString& shownProgram, const QByteArray& wineOutput, int lines) {
  QStringList last;
  const QList<QByteArray> all = wineOutput.split('\n');
  // Walks back from the end and puts each line in front, so the kept lines stay in Wine's order.
  // Blank lines are skipped without counting towards the limit.
  for (qsizetype i = all.size() - 1; i >= 0 && last.size() < lines; --i) {
    QString line = QString::fromUtf8(all[i]);
    line.removeIf([](QChar c) { return c.unicode() < 0x20 || c.category() == QChar::Other_Control; });
    line = line.trimmed();
    if (line.isEmpty()) continue;
    // Keeps one very long line from stretching the box: 300 characters become the first 200 and an
    // ellipsis.
    if (line.size() > 200) line = line.left(200) + QChar(0x2026);
    last.prepend(line);
  }
  // Both values go in through one arg call, so a "%2" inside the program's name is not replaced by
  // Wine's output.
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "Wine でプログラムを起動できませんでした。\n%1\n\n%2"))
      .arg(shownProgram, last.join(QLatin1Char('\n')));
}

// UTF-8 wins wherever it stands in the list; otherwise the first ja_JP entry is used. From
// "ja_JP.eucjp" and "ja_JP.utf8" the second is returned. The comparison ignores case, but the name
// goes back as it was listed.
QString JapaneseLocale(const QStringList& installedLocales) {
  QString fallback;
  for (const QString& name : installedLocales) {
    const QString lower = name.trimmed().toLower();
    if (!lower.startsWith(QLatin1String("ja_jp"))) continue;
    if (lower == QLatin1String("ja_jp.utf8") || lower == QLatin1String("ja_jp.utf-8")) return name.trimmed();
    if (fallback.isEmpty()) fallback = name.trimmed();
  }
  return fallback;
}

bool PassedToWine(const std::string& variable) {
  // Only the name is compared. Without a '=' find gives npos, and substr then takes the whole
  // string as the name.
  const std::string name = variable.substr(0, variable.find('='));
  static const char* const kNames[] = {"HOME",
                                       "USER",
                                       "LOGNAME",
                                       "PATH",
                                       "SHELL",
                                       "TMPDIR",
                                       "TZ",
                                       "DISPLAY",
                                       "WAYLAND_DISPLAY",
                                       "XAUTHORITY",
                                       "LANG",
                                       "LANGUAGE",
                                       "XMODIFIERS",
                                       "GTK_IM_MODULE",
                                       "QT_IM_MODULE",
                                       "PULSE_SERVER",
                                       "PIPEWIRE_RUNTIME_DIR",
                                       "XDG_RUNTIME_DIR",
                                       "XDG_SESSION_TYPE",
                                       "XDG_CONFIG_HOME",
                                       "XDG_DATA_HOME",
                                       "XDG_CACHE_HOME",
                                       "XDG_CONFIG_DIRS",
                                       "XDG_DATA_DIRS"};
  for (const char* passed : kNames)
    if (name == passed) return true;
  // SDL_: DOSBox's own settings (its video and sound drivers).
  for (const char* prefix : {"LC_", "WINE", "SDL_", "KORIMAX_"})
    if (name.rfind(prefix, 0) == 0 && name.size() > std::strlen(prefix)) return true;
  // A variable not listed stays behind, so a new one must be added above before Wine sees it. The
  // prefixes need something after them: WINEPREFIX passes, a bare "WINE" does not.
  return false;
}

}  // namespace korimax
