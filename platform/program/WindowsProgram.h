// Windows programs on a Linux desktop: what kind of program a file is (from
// its PE header), whether the installed Wine can start it, and what to tell
// the user when it cannot. Decisions only; nothing here starts anything.
#pragma once

#include <QByteArray>
#include <QString>

#include <QStringList>
#include <string>

#include <optional>

namespace korimax {

enum class ProgramMachine {
  NotProgram,  // no MZ header
  Dos,         // MZ without a PE header (16-bit DOS or Windows 3.x)
  I386,        // PE, 32-bit x86
  Amd64,       // PE, 64-bit x86
  Other,       // PE for another processor
};

// Reads the machine type from the first bytes of a file (the MZ header and,
// through e_lfanew, the PE header; 4 KiB is plenty for any real program).
ProgramMachine ReadProgramMachine(const QByteArray& head);

// What the host found of Wine.
struct WineInstall {
  QString wine;        // the wine command, empty when none is on PATH
  bool runs32 = true;  // false only when the layout shows a 64-bit-only Wine
};

// Debian and its derivatives ship wine64 and wine32 apart; /usr/lib/wine
// holding the 64-bit loader alone means 32-bit programs cannot start.
bool WineRuns32Bit(bool has64BitLoader, bool has32BitLoader);

// The distribution family from /etc/os-release (its ID and ID_LIKE lines).
QString DistributionFamily(const QByteArray& osRelease);

// The box shown instead of starting a program that cannot start, or nullopt
// when the program can be handed to Wine.
std::optional<QString> WineRefusal(ProgramMachine machine, const WineInstall& wine, const QString& family);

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
