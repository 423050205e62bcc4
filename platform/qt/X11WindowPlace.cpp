// Where a window really is on X11. Some window managers neither report the
// frame nor tell the toolkit where they put a window, so the toolkit's
// geometry can be stale; the server's answer is not. The server counts
// device pixels; the toolkit's windows are placed in logical coordinates,
// which differ from them on a scaled screen (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, or the screen's own resolution).
#include "platform/qt/QtDesktop.h"
#include "platform/qt/XcbReply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace korimax {

QPoint LogicalFromNative(QPoint native, const QList<ScaledScreen>& screens, qsizetype fallback) {
  if (screens.isEmpty()) return native;
  // The toolkit keeps every screen's top-left corner where the server has it
  // and scales the screen about that corner.
  const auto nativeRect = [](const ScaledScreen& s) {
    return QRect(s.geometry.topLeft(), (QSizeF(s.geometry.size()) * s.ratio).toSize());
  };
  const ScaledScreen* on = &screens.at(qBound<qsizetype>(0, fallback, screens.size() - 1));
  for (const ScaledScreen& s : screens) {
    if (nativeRect(s).contains(native)) {
      on = &s;
      break;
    }
  }
  const QPoint origin = on->geometry.topLeft();
  return (native - origin) / on->ratio + origin;
}

QPoint LogicalFromNative(QPoint native, const QWidget& window) {
  QScreen* screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return native;
  QList<ScaledScreen> screens;
  qsizetype own = 0;
  for (QScreen* s : screen->virtualSiblings()) {
    if (s == screen) own = screens.size();
    screens.append({s->geometry(), s->devicePixelRatio()});
  }
  return LogicalFromNative(native, screens, own);
}

std::optional<QPoint> X11FramedClientOrigin(const QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  const auto id = static_cast<xcb_window_t>(window.internalWinId());
  if (!c || id == XCB_WINDOW_NONE || !window.isVisible()) return std::nullopt;
  const auto attributesCookie = xcb_get_window_attributes(c, id);
  const auto treeCookie = xcb_query_tree(c, id);
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  // Not yet framed (or no window manager): nothing a manager did to learn.
  if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return std::nullopt;
  Reply<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, tree->root, 0, 0), nullptr));
  if (!at) return std::nullopt;
  return LogicalFromNative(QPoint(at->dst_x, at->dst_y), window);
}

}  // namespace korimax
