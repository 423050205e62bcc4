// The common window: caption, twips, the opener's rectangle, background
// picture, icon, one instance per kind through the registry, the back path
// and the close box that ends the program. Every window of the system derives
// from it and names its controls and handlers as the old forms did.
#pragma once

#include "forms/Forms.h"
#include "forms/ImageButton.h"
#include "forms/WindowPlacement.h"

#include <QImage>
#include <QWidget>

class QTimer;

namespace korimax {

// What the back path does besides bringing the opener back.
struct ReturnOptions {
  bool enableMainTimer = false;  // switch the main menu's hover timer on
  bool releaseCapture = false;   // release the mouse capture
};

class Form : public QWidget, public KeyPreview, private WindowPlacement::Window {
  Q_OBJECT
 public:
  static constexpr int kTwipsPerPixel = 15;
  static constexpr int kClientWidthPx = 637;
  static constexpr int kClientHeightPx = 477;

  Form(Context& context, FormKind kind);
  ~Form() override;

  FormKind kind() const { return kind_; }
  Context& context() const { return context_; }
  Host& host() const { return context_.host; }
  ProgramState& state() const { return context_.state; }
  Forms& forms() const { return context_.forms; }
  MouseCapture& capture() const { return context_.capture; }

  // Runs Form_Load once; called by the registry right after construction.
  void Load();

  // Position and size in twips. Left/Top are the outer frame's position,
  // Width/Height the outer size; ScaleWidth/ScaleHeight the client area.
  // Every window wears the same frame, so they are computed from the client
  // area and the program's one known frame: a window moved to another's
  // Left/Top puts its client area exactly where the other's is, whatever
  // the window manager reports for frames.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  int ScaleWidth() const { return kClientWidthPx * kTwipsPerPixel; }
  int ScaleHeight() const { return kClientHeightPx * kTwipsPerPixel; }
  void Move(int left, int top);
  // Every window has the same fixed client area, so only the place changes.
  void Move(int left, int top, int width, int height);
  // The client area's top-left corner on the screen, in pixels: where the
  // program is putting it while that placement is under way, else where the
  // display server has it (the toolkit's geometry where the server cannot
  // tell; the place asked for while hidden).
  QPoint ClientOrigin() const { return placement_.ClientOrigin(); }

  // The shared start-up pieces.
  void SetCaption();                                       // the caption literal
  void TakePlaceOf(const Form& opener);                    // opener's left, top, width, height
  void SetBackgroundPicture(const QString& discRelative);  // throws RuntimeError
  void RemoveBackgroundPicture();
  void SetBackColor(const QColor& color);
  void SetFormIcon();  // MENU\Korimx200310.ico when present

  // Shows without waiting (never modal).
  void ShowForm();
  void HideForm();
  // Unloads through the registry; safe inside this window's own handler.
  void Unload();
  // The back path: move the opener to this window's left and top, show it
  // (loading it afresh when unloaded), switch the main menu's timer on when
  // asked, release the mouse capture when asked, and unload this window.
  void ReturnTo(FormKind opener, ReturnOptions options = {});

  // The timer the back path switches on when it returns to this window, or
  // nullptr when it has none (the main menu has its myTimer).
  virtual QTimer* HoverTimer() { return nullptr; }

  // While the window handles a click of its controls it does not act on
  // another one; paint and mouse moves still run. Image button clicks run
  // inside one (HoverButtons); other controls' handlers hold a scope:
  //   ClickScope scope(*this); if (!scope) return;
  class ClickScope {
   public:
    explicit ClickScope(Form& form);
    ~ClickScope();
    explicit operator bool() const { return entered_; }

   private:
    Form& form_;
    bool entered_;
  };
  bool HandlingClick() const { return handlingClick_; }

  // True while a key is delivered that the key preview acted on (it ran a
  // click scope): the focused control does not act on it again.
  bool KeyPreviewActed() const override { return previewActed_; }
  // The index of the window's back button among its image buttons, which
  // Esc presses; -1 for none (the main menu).
  virtual int BackButton() const;

 protected:
  virtual void Form_Load() = 0;
  // Unload mode 0: the user closed the window; the default ends the program.
  virtual void Form_QueryUnload(bool& cancel, int unloadMode);
  // Key preview: called for every key press of the window and its controls
  // before the control sees it. Set keyAscii to 0 to swallow the key.
  virtual void Form_KeyPress(int& keyAscii);
  virtual void Form_Activate();
  // The window manager's frame became known (or changed); Left/Top/Width/
  // Height now count it. Called for every window of the program; by default
  // the window keeps its Left and Top (its client area moves by the change).
  virtual void FrameChanged(const QMargins& old);

  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class FormRegistry;

  // Keeps the window alive while one of its handlers runs; an unload asked
  // for meanwhile deletes it only when the last one has returned.
  class HandlerScope {
   public:
    explicit HandlerScope(Form& form);
    ~HandlerScope();

   private:
    Form& form_;
  };
  void WatchKeys(QObject* object);
  // Takes the frame from this window once the window manager has framed it.
  void LearnFrame();
  // Makes the frame known to every window of the program.
  void SetFrame(const QMargins& margins);
  QMargins Frame() const { return context_.frame.margins; }
  // What the placement asks of the window.
  bool Shown() const override { return isVisible(); }
  QPoint Position() const override { return geometry().topLeft(); }
  std::optional<QPoint> ServerClientOrigin() const override;
  void SetPosition(QPoint position) override;
  void Remap(QPoint position) override;
  void RenewNativeWindow(QPoint position) override;
  void WatchPlacement(unsigned placement) override;
  void FrameGuessed(const QMargins& margins) override { SetFrame(margins); }
  void ShowWithFocus();
  void DeleteWhenIdle();

  Context& context_;
  FormKind kind_;
  QImage background_;
  bool loaded_ = false;
  bool handlingClick_ = false;
  int clickScopesEntered_ = 0;
  bool previewActed_ = false;
  int runningHandlers_ = 0;
  bool deletePending_ = false;
  WindowPlacement placement_{*this, context_.frame};
  bool activateAfterPaint_ = false;
};

}  // namespace korimax
