// Programs on a Linux desktop: which host program runs a program of a given
// kind (DOSBox for DOS, Wine for Windows), what to tell the user when none
// can, and the menu's own Wine prefix (its architecture, whether it is whole).
// Decisions only; nothing here starts anything.
#pragma once

#include "platform/program/ProgramKind.h"

#include <QByteArray>
#include <QString>

#include <QStringList>
#include <string>

#include <optional>
#include <variant>

namespace korimax {

// What the host found of Wine.
struct WineInstall {
  QString wine;        // the wine command, empty when none is on PATH
  bool runs32 = true;  // false only when the layout shows a 64-bit-only Wine
  bool runs64 = true;  // false only when the layout shows a 32-bit-only Wine
};

// What the host has to run programs with.
struct ProgramRunners {
  WineInstall wine;
  QString dosbox;  // the dosbox command, empty when none is on PATH
};

// Debian and its derivatives ship wine64 and wine32 apart; /usr/lib/wine
// holding one loader alone means programs of the other width cannot start.
bool WineRuns32Bit(bool has64BitLoader, bool has32BitLoader);
bool WineRuns64Bit(bool has64BitLoader, bool has32BitLoader);

// The distribution family from /etc/os-release (its ID and ID_LIKE lines).
QString DistributionFamily(const QByteArray& osRelease);

// The box shown instead of handing a program of this kind to Wine, or
// nullopt when Wine can start it. A missing Wine is named with the 32-bit
// part where the program needs it.
std::optional<QString> WineRefusal(ProgramKind kind, const WineInstall& wine, const QString& family);

struct StartInDosBox {};
struct StartInWine {};
struct CannotStart {
  QString text;  // the box
  QString line;  // for standard error: "cannot start <program>: <why>"
  QString why;   // the reason alone, in a few English words
};
using ProgramStart = std::variant<StartInDosBox, StartInWine, CannotStart>;

// Where a program of this kind goes; `shownProgram` names it in the boxes.
ProgramStart DecideProgramStart(ProgramKind kind, const ProgramRunners& runners, const QString& family,
                                const QString& shownProgram);

// The menu's Wine prefix.
enum class PrefixArch { Win32, Win64 };
struct WinePrefixFound {
  bool made = false;               // its system.reg is there
  std::optional<PrefixArch> arch;  // from system.reg's "#arch=" line
  bool has32BitPart = false;       // a 64-bit prefix's syswow64 holds kernel32.dll
};
struct UsePrefix {};
struct MakePrefix {
  PrefixArch arch;
};
struct RemakePrefix {  // only with the user's consent
  PrefixArch arch;
  QString question;
};
using PrefixDecision = std::variant<UsePrefix, MakePrefix, RemakePrefix>;

// The architecture written in a prefix's system.reg ("#arch=win32"), if any.
std::optional<PrefixArch> PrefixArchOf(const QByteArray& systemReg);

// Whether the prefix serves a program of this kind as it is, is to be made,
// or is broken for it (a 64-bit prefix made without the 32-bit Wine, a
// 32-bit prefix for a 64-bit program) and is to be made again.
PrefixDecision DecidePrefix(const WinePrefixFound& found, ProgramKind kind, const WineInstall& wine,
                            const QString& shownPrefix);

// The box for a Wine start that ended with an error at once: the program
// and the last lines Wine wrote (at most `lines`, control codes dropped).
QString WineFailureText(const QString& shownProgram, const QByteArray& wineOutput, int lines = 8);

// The Japanese locale Windows programs should get (so their code page is 932),
// picked from `locale -a` output; empty when none is installed.
QString JapaneseLocale(const QStringList& installedLocales);

// Whether a variable of the program's environment ("NAME=value") goes on to
// a program started through Wine. Only what Wine and a Windows program need:
// the user and paths (HOME, USER, LOGNAME, PATH, SHELL, TMPDIR, TZ, XDG_*
// folders and XDG_RUNTIME_DIR, XDG_SESSION_TYPE), the display (DISPLAY,
// WAYLAND_DISPLAY, XAUTHORITY), language and input (LANG, LANGUAGE, LC_*,
// XMODIFIERS, GTK_IM_MODULE, QT_IM_MODULE), sound (PULSE_SERVER,
// PIPEWIRE_RUNTIME_DIR), Wine's own settings (WINE*) and this program's
// (KORIMAX_*). Not passed: what gives access to the user's other tools and
// services (SSH_AUTH_SOCK, GPG_AGENT_INFO, DBUS_SESSION_BUS_ADDRESS, tokens
// and credentials of any kind) and what changes how programs load
// (LD_PRELOAD, LD_LIBRARY_PATH).
bool PassedToWine(const std::string& variable);

}  // namespace korimax
