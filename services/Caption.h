// The caption of every window of the program (with its trailing blank), also
// the title of its message boxes.
#pragma once

#include <QString>

namespace korimax {

inline const QString kCaption = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "KORIMAX CD-ROM 10月号 DISC1 "));

}  // namespace korimax
