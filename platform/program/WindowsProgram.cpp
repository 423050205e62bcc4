#include "platform/program/WindowsProgram.h"

#include <QtEndian>

#include <cstring>

namespace korimax {

ProgramMachine ReadProgramMachine(const QByteArray& head) {
  if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z') return ProgramMachine::NotProgram;
  const quint32 peOffset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
  if (peOffset > static_cast<quint32>(head.size()) - 6 || head.size() < 6) return ProgramMachine::Dos;
  const char* pe = head.constData() + peOffset;
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return ProgramMachine::Dos;
  switch (qFromLittleEndian<quint16>(pe + 4)) {
    case 0x014C:
      return ProgramMachine::I386;
    case 0x8664:
      return ProgramMachine::Amd64;
    default:
      return ProgramMachine::Other;
  }
}

bool WineRuns32Bit(bool has64BitLoader, bool has32BitLoader) { return has32BitLoader || !has64BitLoader; }

QString DistributionFamily(const QByteArray& osRelease) {
  QString id;
  QString like;
  for (const QByteArray& raw : osRelease.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    auto value = [&line](const char* key) {
      QString v = line.mid(qstrlen(key));
      if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))))
        v = v.mid(1, v.size() - 2);
      return v.toLower();
    };
    if (line.startsWith(QLatin1String("ID="))) id = value("ID=");
    if (line.startsWith(QLatin1String("ID_LIKE="))) like = value("ID_LIKE=");
  }
  const QStringList names = (id + QLatin1Char(' ') + like).split(QLatin1Char(' '), Qt::SkipEmptyParts);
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

QString InstallWineCommand(const QString& family) {
  if (family == QLatin1String("debian")) return QStringLiteral("sudo apt install wine");
  if (family == QLatin1String("fedora")) return QStringLiteral("sudo dnf install wine");
  if (family == QLatin1String("arch")) return QStringLiteral("sudo pacman -S wine");
  if (family == QLatin1String("suse")) return QStringLiteral("sudo zypper install wine");
  return QString();
}

}  // namespace

std::optional<QString> WineRefusal(ProgramMachine machine, const WineInstall& wine, const QString& family) {
  if (wine.wine.isEmpty()) {
    const QString command = InstallWineCommand(family);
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
  if (machine == ProgramMachine::I386 && !wine.runs32) {
    QString text = QStringLiteral(
        QT_TRANSLATE_NOOP("korimax",
                          "このソフトは 32 ビットの Windows 用プログラムです。\n"
                          "インストールされている Wine は 64 ビットのプログラムしか動かせません。\n\n"));
    if (family == QLatin1String("debian"))
      text += QStringLiteral(
          QT_TRANSLATE_NOOP("korimax",
                            "端末で次のコマンドを実行して 32 ビットの Wine を追加してください。\n"
                            "    sudo dpkg --add-architecture i386\n"
                            "    sudo apt update\n"
                            "    sudo apt install wine32"));
    else
      text += QStringLiteral(QT_TRANSLATE_NOOP(
          "korimax", "お使いのシステムのパッケージ管理で 32 ビットの Wine を追加してください。"));
    return text;
  }
  return std::nullopt;
}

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
  for (const char* prefix : {"LC_", "WINE", "KORIMAX_"})
    if (name.rfind(prefix, 0) == 0 && name.size() > std::strlen(prefix)) return true;
  return false;
}

}  // namespace korimax
