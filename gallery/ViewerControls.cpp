#include "gallery/ViewerControls.h"

#include "resources/Bitmaps.h"
#include "resources/Faces.h"
#include "resources/Fonts.h"

#include <QIcon>
#include <QPalette>

namespace korimax {

QStringList ViewerButtonNames(int normalBase) {
  return {BitmapLabel(normalBase), BitmapLabel(normalBase + 1), BitmapLabel(normalBase + 2)};
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Window, Qt::black);
  label->setPalette(p);
  label->setAutoFillBackground(true);
  label->setAlignment(alignment);
  label->setMouseTracking(true);
  return label;
}

void MakeViewerBand(QWidget* parent, QLabel*& number, PictureBox*& strip, QPushButton*& highResolution,
                    const QString& buttonName, std::function<void()> onHighResolution) {
  number = MakeLabel(parent, QStringLiteral("lblNUMBER"), PGothic(9, true), Qt::white, Qt::AlignCenter);
  number->setGeometry(157, 20, 64, 16);

  strip = new PictureBox(parent);
  strip->setObjectName(QStringLiteral("imgBASE"));
  strip->move(0, 430);

  QPushButton* button = highResolution = new QPushButton(parent);
  button->setObjectName(buttonName);
  button->setGeometry(401, 11, 101, 28);
  button->setIcon(QIcon(ButtonFacePixmap(ButtonFace::HighResolution)));
  button->setIconSize(ButtonFaceSize(ButtonFace::HighResolution));
  button->setAccessibleName(ButtonFaceLabel(ButtonFace::HighResolution));
  button->setMouseTracking(true);
  QObject::connect(button, &QPushButton::clicked, parent, std::move(onHighResolution));
}

}  // namespace korimax
