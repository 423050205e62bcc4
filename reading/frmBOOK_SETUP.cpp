#include "reading/frmBOOK_SETUP.h"

#include "reading/Controls.h"
#include "reading/ReadingText.h"
#include "resources/Bitmaps.h"
#include "resources/Faces.h"
#include "resources/Fonts.h"
#include "services/DiscServices.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace korimax {

frmBOOK_SETUP::frmBOOK_SETUP(Context& context)
    : Form(context, FormKind::ReaderSetup),
      buttons_(*this, 806, 826, {QRect(494, 437, 100, 30)}, {BitmapLabel(806)}) {
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };

  txtINFO = new QPlainTextEdit(this);
  txtINFO->setObjectName(QStringLiteral("txtINFO"));
  txtINFO->setGeometry(25, 24, 585, 395);
  txtINFO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtINFO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtINFO->setFont(PGothic(12));

  cmdSETUP = new QPushButton(this);
  cmdSETUP->setObjectName(QStringLiteral("cmdSETUP"));
  cmdSETUP->setGeometry(203, 437, 254, 30);
  QIcon face;
  for (qreal ratio : {1.0, 2.0}) face.addPixmap(ButtonFacePixmap(ButtonFace::Setup, ratio));
  cmdSETUP->setIcon(face);
  cmdSETUP->setIconSize(ButtonFaceSize(ButtonFace::Setup));
  cmdSETUP->setAccessibleName(ButtonFaceLabel(ButtonFace::Setup));
  connect(cmdSETUP, &QPushButton::clicked, this, [this] { cmdSETUP_Click(); });
}

void frmBOOK_SETUP::Form_Load() {
  SetCaption();
  TakePlaceOf(forms().Get(FormKind::BookMenu));
  SetBackgroundPicture(QStringLiteral("MENU\\orgBG.bmp"));
  SetFormIcon();
  const QString readme = AppFilePath(host(), QStringLiteral("BOOK") + QStringLiteral("\\README.txt"));
  if (FileExists(host(), readme)) txtINFO->setPlainText(ReadWholeText(host(), readme));
  buttons_.Reset();
}

void frmBOOK_SETUP::cmdSETUP_Click() {
  OpenGuarded(host(), busy_, QStringLiteral("BOOK") + QStringLiteral("\\bbj_17.EXE"));
}

void frmBOOK_SETUP::imgBUTTON_Click(int index) {
  if (index == 0) ReturnTo(FormKind::BookMenu);
}

}  // namespace korimax
