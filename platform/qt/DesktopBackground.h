// Telling the running desktop which picture to show as its background:
// through the desktop portal where one answers, else through the desktop's
// own setting (GNOME, Cinnamon, MATE, Xfce, KDE Plasma, LXQt, LXDE).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

namespace korimax::background {

// A program to run with its arguments.
struct Command {
  QString program;
  QStringList arguments;
  bool operator==(const Command&) const = default;
};

// org.freedesktop.portal.Wallpaper on the session bus.
struct Portal {
  bool operator==(const Portal&) const = default;
};
// Xfce keeps one last-image property per monitor and workspace: set each
// that xfconf-query lists.
struct Xfce {
  bool operator==(const Xfce&) const = default;
};
// Plasma's shell, told by a script over D-Bus.
struct Plasma {
  bool operator==(const Plasma&) const = default;
};

using Step = std::variant<Portal, Command, Xfce, Plasma>;

// The ways to try in order for the desktop XDG_CURRENT_DESKTOP names (a list
// separated by colons) and a picture at `path`: the portal first, then the
// desktop's own, as far as its program is there. Empty: this desktop cannot
// be told.
std::vector<Step> Routes(const QString& currentDesktop, const QString& path,
                         const std::function<bool(const QString& program)>& programExists);

// The script that makes every Plasma desktop show the picture.
QString PlasmaScript(const QString& path);

// Tries the routes in order; the empty text once one has worked, else the
// reason to show (Japanese, marked for the English layer).
QString SetBackground(const QString& path);

}  // namespace korimax::background
