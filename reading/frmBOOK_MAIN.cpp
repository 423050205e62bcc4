#include "reading/frmBOOK_MAIN.h"

#include "reading/Controls.h"
#include "reading/ReadingText.h"
#include "resources/Bitmaps.h"
#include "resources/Fonts.h"
#include "services/DiscServices.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace korimax {

namespace {
void WhiteOnBlack(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::black);
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::white);
  widget->setPalette(palette);
}
}  // namespace

frmBOOK_MAIN::frmBOOK_MAIN(Context& context)
    : Form(context, FormKind::TitleList),
      buttons_(*this, 806, 826, {QRect(494, 437, 100, 30)}, {BitmapLabel(806)}) {
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };

  lblINFO[0] = new TwipLabel(this, Qt::yellow, PGothic(27.75, true));
  lblINFO[0]->setObjectName(QStringLiteral("lblINFO_0"));
  lblINFO[0]->SetCaption(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "著者名")));
  lblINFO[1] = new TwipLabel(this, Qt::black, PGothic(27.75, true));
  lblINFO[1]->setObjectName(QStringLiteral("lblINFO_1"));

  lstTITLE = new ListBox(this);
  lstTITLE->setObjectName(QStringLiteral("lstTITLE"));
  lstTITLE->setGeometry(343, 41, 285, 372);
  lstTITLE->setFont(PGothic(12));
  WhiteOnBlack(lstTITLE);
  lstTITLE->onDblClick = [this] { lstTITLE_DblClick(); };
  lstTITLE->onKeyPress = [this](int keyAscii) { lstTITLE_KeyPress(keyAscii); };

  txtINFO = new QPlainTextEdit(this);
  txtINFO->setObjectName(QStringLiteral("txtINFO"));
  txtINFO->setGeometry(11, 120, 321, 292);
  txtINFO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtINFO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtINFO->setFont(PGothic(12));
  WhiteOnBlack(txtINFO);

  Label1 =
      new QLabel(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "作品名をダブルクリックして起動します")), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(PGothic(9.75, true));
  // 13 pixels held a line of the old Gothic; the faces here need a taller
  // line, which grows downwards up to the orange rule at 434.
  // Some faces draw their tallest glyphs above the ascent they declare: a
  // pixel of room above the line keeps their tops whole.
  const QFontMetrics metrics(Label1->font());
  const int above = std::max(0, -metrics.tightBoundingRect(Label1->text()).top() - metrics.ascent()) + 1;
  const int lineHeight = std::max(13, metrics.height() + above);
  Label1->setContentsMargins(0, above, 0, 0);
  Label1->setGeometry(349, std::min(417, 434 - lineHeight), 226, lineHeight);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // the old label drew from its top
  Label1->setAutoFillBackground(true);
}

void frmBOOK_MAIN::Form_Load() {
  SetCaption();
  TakePlaceOf(forms().Get(FormKind::BookMenu));
  SetBackgroundPicture(QStringLiteral("MENU\\orgBG.bmp"));
  SetFormIcon();

  if (LoadBookIndex() < 0) EndAfterReaderFailure(host());

  lblINFO[0]->SetCaption(index_.AuthorName);
  lblINFO[0]->Move(106, 44);
  lblINFO[1]->SetCaption(lblINFO[0]->Caption());
  lblINFO[1]->Move(108, 46);
  lblINFO[1]->lower();

  const QString description = AppFilePath(host(), BookDescriptionPath(state().MenuSelection));
  if (FileExists(host(), description)) txtINFO->setPlainText(ReadWholeText(host(), description));

  lstTITLE->clear();
  lstTITLE->addItems(index_.BookTitles);
  buttons_.Reset();
}

int frmBOOK_MAIN::LoadBookIndex() {
  return korimax::LoadBookIndex(host(), state().MenuSelection).Into(index_);
}

void frmBOOK_MAIN::lstTITLE_DblClick() {
  const int n = lstTITLE->ListIndex() + 1;
  // With no title selected there is nothing to open.
  if (n < 1 || n > index_.BookFiles.size()) return;
  const QString path = BookFilePath(state().MenuSelection, index_.BookFiles.at(n - 1));
  OpenGuarded(host(), busy_, path);
}

void frmBOOK_MAIN::lstTITLE_KeyPress(int keyAscii) {
  if (keyAscii == 13) lstTITLE_DblClick();
}

void frmBOOK_MAIN::imgBUTTON_Click(int index) {
  if (index == 0) ReturnTo(FormKind::BookMenu);
}

}  // namespace korimax
