// Accessible descriptions in English for every control of the program while
// the English layer is on; the accessible names stay the printed Japanese.
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace korimax {

// The English a control describes itself with: that of its accessible name,
// else of its text (labels, buttons), else of its window title; empty when
// none has English.
QString EnglishDescriptionOf(const QWidget& widget);

// Watches the application's widgets and gives each, as it is first polished
// or shown, its English description (one it already has is kept). Does
// nothing while the layer is off.
void InstallEnglishDescriptions(QObject& application);

}  // namespace korimax
