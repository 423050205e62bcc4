#include "platform/text/DesktopText.h"

#include "platform/text/Text.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace korimax {

bool IsDiscTextDocument(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

QByteArray DiscTextForDesktop(const QByteArray& discBytes) {
  QByteArray bytes = discBytes;
  while (bytes.endsWith('\x1A')) bytes.chop(1);
  QString text = DecodeCp932(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.toUtf8();
}

QString DesktopTextCopyPath(const QString& cacheFolder, const QString& hostSource) {
  const QByteArray key =
      QCryptographicHash::hash(hostSource.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return cacheFolder + QStringLiteral("/text/") + QString::fromLatin1(key) + QLatin1Char('/') +
         QFileInfo(hostSource).fileName();
}

}  // namespace korimax
