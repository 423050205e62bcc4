#include "platform/qt/EnglishDescriptions.h"

#include "platform/text/English.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace korimax {

namespace {

class DescriptionFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->accessibleDescription().isEmpty()) {
        const QString english = EnglishDescriptionOf(*widget);
        if (!english.isEmpty()) widget->setAccessibleDescription(english);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QString EnglishDescriptionOf(const QWidget& widget) {
  QString english = EnglishFor(widget.accessibleName());
  if (english.isEmpty()) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
      english = EnglishFor(label->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
      english = EnglishFor(button->text());
    }
  }
  if (english.isEmpty() && widget.isWindow()) english = EnglishFor(widget.windowTitle());
  return english;
}

void InstallEnglishDescriptions(QObject& application) {
  if (!EnglishLayerOn()) return;
  application.installEventFilter(new DescriptionFilter(&application));
}

}  // namespace korimax
