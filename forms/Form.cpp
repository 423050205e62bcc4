#include "forms/Form.h"

#include "forms/ImageButton.h"
#include "forms/MouseCapture.h"
#include "resources/Drawing.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace korimax {

namespace {
int TwipsToPixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / Form::kTwipsPerPixel));
}

// The character code of a key press as the old KeyPress event gave it, or 0
// when the key produces no character (arrows, function keys, modifiers).
int KeyAscii(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  const QString text = key.text();
  return text.size() == 1 ? text.at(0).unicode() : 0;
}
}  // namespace

Form::Form(Context& context, FormKind kind)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      context_(context),
      kind_(kind) {
  setFixedSize(kClientWidthPx, kClientHeightPx);
  // Moves must arrive without a mouse button held, for the hover buttons and
  // the mouse capture.
  setMouseTracking(true);
}

Form::~Form() = default;

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  HandlerScope running(*this);
  Form_Load();
  // Controls made before the key preview saw them being added.
  WatchKeys(this);
}

int Form::Left() const { return (ClientOrigin().x() - Frame().left()) * kTwipsPerPixel; }
int Form::Top() const { return (ClientOrigin().y() - Frame().top()) * kTwipsPerPixel; }
int Form::Width() const { return (width() + Frame().left() + Frame().right()) * kTwipsPerPixel; }
int Form::Height() const { return (height() + Frame().top() + Frame().bottom()) * kTwipsPerPixel; }

void Form::Move(int left, int top) {
  placement_.Place(QPoint(TwipsToPixels(left) + Frame().left(), TwipsToPixels(top) + Frame().top()));
}

std::optional<QPoint> Form::ServerClientOrigin() const { return host().desktop.FramedClientOrigin(*this); }

void Form::SetPosition(QPoint position) { setGeometry(QRect(position, size())); }

void Form::Remap(QPoint position) {
  hide();
  destroy();
  setGeometry(QRect(position, size()));
  ShowWithFocus();
}

void Form::RenewNativeWindow(QPoint position) {
  destroy();
  setGeometry(QRect(position, size()));
}

void Form::WatchPlacement(unsigned placement) {
  QTimer::singleShot(50, this, [this, placement] { placement_.Check(placement, false); });
  QTimer::singleShot(300, this, [this, placement] { placement_.Check(placement, true); });
  QTimer::singleShot(1000, this, [this, placement] { placement_.Check(placement, true); });
}

void Form::LearnFrame() {
  if (!isVisible() || !windowHandle()) return;
  const QMargins margins = windowHandle()->frameMargins();
  // Without a window manager, or before it has framed the window, there is
  // no frame to learn; the last one known (or none) stands.
  if (margins.isNull()) return;
  WindowFrame& frame = context_.frame;
  if (frame.known && frame.margins == margins) return;
  SetFrame(margins);
}

void Form::SetFrame(const QMargins& margins) {
  WindowFrame& frame = context_.frame;
  const QMargins old = frame.margins;
  frame.margins = margins;
  frame.known = true;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<Form*>(window);
    if (!form || &form->context_.frame != &frame) continue;
    HandlerScope running(*form);
    form->FrameChanged(old);
  }
}

void Form::FrameChanged(const QMargins& old) {
  placement_.Place(ClientOrigin() + QPoint(Frame().left() - old.left(), Frame().top() - old.top()));
}

void Form::Move(int left, int top, int width, int height) {
  (void)width;
  (void)height;
  Move(left, top);
}

void Form::SetCaption() { setWindowTitle(kCaption); }

void Form::TakePlaceOf(const Form& opener) {
  Move(opener.Left(), opener.Top(), opener.Width(), opener.Height());
}

void Form::SetBackgroundPicture(const QString& discRelative) {
  background_ = LoadPictureOrFail(host(), AppFilePath(host(), discRelative));
  update();
}

void Form::RemoveBackgroundPicture() {
  background_ = QImage();
  update();
}

void Form::SetBackColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
  setAutoFillBackground(true);
}

void Form::SetFormIcon() {
  const QString path = AppFilePath(host(), QStringLiteral("MENU\\") + QStringLiteral("Korimx200310.ico"));
  if (!FileExists(host(), path)) return;
  const auto image = host().pictures.Load(path);
  if (!image || image->isNull()) return;
  setWindowIcon(QIcon(QPixmap::fromImage(*image)));
}

void Form::ShowForm() {
  // A window being mapped comes up in front; one already shown is raised.
  if (isVisible()) raise();
  placement_.BeforeShow();
  ShowWithFocus();
}

void Form::ShowWithFocus() {
  const bool mapping = !isVisible();
  show();
  // The window itself holds the focus until a control takes it or the
  // keyboard moves it: otherwise the activation would hand it to the first
  // image button (or back to the one pressed before the window was hidden),
  // and Enter would press a button that is not lit.
  if (!focusWidget() || qobject_cast<ImageButton*>(focusWidget())) setFocus(Qt::OtherFocusReason);
  // A window being mapped is activated once it has painted: on X11 the
  // request waits for a server timestamp, and made at the map it would hold
  // the first paint back.
  if (mapping)
    activateAfterPaint_ = true;
  else
    activateWindow();
}

void Form::HideForm() { hide(); }

void Form::Unload() { forms().Unload(kind_); }

void Form::ReturnTo(FormKind opener, ReturnOptions options) {
  HandlerScope running(*this);
  Form& back = forms().Get(opener);
  back.Move(Left(), Top());
  back.ShowForm();
  if (options.enableMainTimer && forms().IsLoaded(FormKind::Main)) {
    if (QTimer* timer = forms().Get(FormKind::Main).HoverTimer()) timer->start();
  }
  if (options.releaseCapture) capture().ReleaseCapture();
  Unload();
}

Form::ClickScope::ClickScope(Form& form) : form_(form), entered_(!form.handlingClick_) {
  if (!entered_) return;
  ++form_.clickScopesEntered_;
  form_.handlingClick_ = true;
  ++form_.runningHandlers_;
}

Form::ClickScope::~ClickScope() {
  if (!entered_) return;
  form_.handlingClick_ = false;
  --form_.runningHandlers_;
  form_.DeleteWhenIdle();
}

Form::HandlerScope::HandlerScope(Form& form) : form_(form) { ++form_.runningHandlers_; }

Form::HandlerScope::~HandlerScope() {
  --form_.runningHandlers_;
  form_.DeleteWhenIdle();
}

void Form::DeleteWhenIdle() {
  // Deferred even then: the control whose event led here still returns
  // through its own code.
  if (deletePending_ && runningHandlers_ == 0) {
    deletePending_ = false;
    deleteLater();
  }
}

void Form::Form_QueryUnload(bool& cancel, int unloadMode) {
  (void)cancel;
  if (unloadMode == 0) host().desktop.EndProgram(0);
}

void Form::Form_KeyPress(int& keyAscii) { (void)keyAscii; }

void Form::Form_Activate() {}

void Form::WatchKeys(QObject* object) {
  if (object != this) object->installEventFilter(this);
  for (QObject* child : object->children()) WatchKeys(child);
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    WatchKeys(static_cast<QChildEvent*>(event)->child());
  } else if (event->type() == QEvent::KeyPress) {
    if (eventFilter(this, event)) return true;
  }
  switch (event->type()) {
    case QEvent::Show:
      // The frame arrives after the window is mapped; look again shortly.
      QTimer::singleShot(50, this, [this] { LearnFrame(); });
      QTimer::singleShot(300, this, [this] { LearnFrame(); });
      placement_.Shown();
      break;
    case QEvent::Move:
      placement_.Moved(static_cast<QMoveEvent*>(event)->pos());
      LearnFrame();
      break;
    case QEvent::WindowActivate:
      LearnFrame();
      break;
    default:
      break;
  }
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Paint && activateAfterPaint_) {
    activateAfterPaint_ = false;
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) activateWindow();
    });
  }
  return handled;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    WatchKeys(static_cast<QChildEvent*>(event)->child());
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // A key the control ignores travels on to its parents; preview it only
  // where it was delivered first: the window's focus control, or the
  // window itself when none has the focus.
  QWidget* first = focusWidget();
  if (!first) first = this;
  if (watched != first) return false;
  previewActed_ = false;
  int keyAscii = KeyAscii(*static_cast<QKeyEvent*>(event));
  if (keyAscii == 0) return false;
  HandlerScope running(*this);
  const int scopesBefore = clickScopesEntered_;
  Form_KeyPress(keyAscii);
  previewActed_ = clickScopesEntered_ != scopesBefore;
  return keyAscii == 0;
}

int Form::BackButton() const {
  switch (kind_) {
    case FormKind::Main:
      return -1;
    case FormKind::HighList:
    case FormKind::FreeList:
    case FormKind::ShareList:
    case FormKind::GeneralList:
      return 3;
    case FormKind::WallpaperMenu:
      return 7;
    case FormKind::PhotoMenu:
      return 15;
    case FormKind::WallpaperViewer:
    case FormKind::PhotoViewer:
      return 2;
    case FormKind::BookMenu:
      return 6;
    case FormKind::ReaderSetup:
    case FormKind::TitleList:
      return 0;
  }
  return -1;
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Esc that no control took presses the back button.
  const int back = BackButton();
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && !previewActed_ && back >= 0) {
    for (ImageButton* button : findChildren<ImageButton*>(Qt::FindDirectChildrenOnly)) {
      if (button->index() != back) continue;
      event->accept();
      button->Press();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void Form::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    HandlerScope running(*this);
    Form_Activate();
  }
  QWidget::changeEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  // Our own code never closes a window (it unloads it), so a close request
  // is the user's: unload mode 0.
  event->ignore();
  bool cancel = false;
  {
    HandlerScope running(*this);
    Form_QueryUnload(cancel, 0);
  }
  if (!cancel) Unload();
}

void Form::paintEvent(QPaintEvent* event) {
  if (background_.isNull()) return;
  QPainter painter(this);
  DrawPicture(painter, event->region(), background_);
}

}  // namespace korimax
