// The clipboard's hand-over to the desktop's clipboard manager at the end of
// the program (freedesktop SAVE_TARGETS), done while the toolkit still runs:
// Qt serves the manager's requests from its event loop as for any paste. The
// toolkit's own hand-over runs only when the application object is
// destroyed, which the program's end from inside a handler does not reach.
#include "platform/qt/QtDesktop.h"
#include "platform/qt/XcbReply.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace korimax {
namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t SelectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// Watches the events the toolkit reads for the manager's answer to our
// window.
class SelectionNotifyWatch : public QAbstractNativeEventFilter {
 public:
  explicit SelectionNotifyWatch(xcb_window_t requestor) : requestor_(requestor) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
    if (notify->requestor != requestor_) return false;
    answered = true;
    confirmed = notify->property != XCB_ATOM_NONE;
    return true;
  }
  bool answered = false;
  bool confirmed = false;

 private:
  xcb_window_t requestor_;
};

}  // namespace

bool HandClipboardToManager(int boundMs) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!x11 || !clipboard || !clipboard->ownsClipboard()) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_atom_t manager = InternAtom(c, "CLIPBOARD_MANAGER");
  const xcb_atom_t saveTargets = InternAtom(c, "SAVE_TARGETS");
  const xcb_atom_t property = InternAtom(c, "KORIMAX_SAVE_TARGETS");
  if (manager == XCB_ATOM_NONE || SelectionOwner(c, manager) == XCB_WINDOW_NONE) return false;

  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t requestor = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  SelectionNotifyWatch watch(requestor);
  qGuiApp->installNativeEventFilter(&watch);
  xcb_convert_selection(c, requestor, manager, saveTargets, property, XCB_CURRENT_TIME);
  xcb_flush(c);
  // The manager now asks for the targets and then for each type; the
  // toolkit answers from its event loop. Only the toolkit's own events run
  // here (the caller keeps the program's handlers out), in short slices.
  const QDeadlineTimer deadline(boundMs);
  while (!watch.answered && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!watch.answered) QThread::msleep(2);
  }
  qGuiApp->removeNativeEventFilter(&watch);
  xcb_destroy_window(c, requestor);
  xcb_flush(c);
  return watch.confirmed;
}

}  // namespace korimax
