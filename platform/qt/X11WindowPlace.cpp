// Where a window really is on X11. Some window managers neither report the
// frame nor tell the toolkit where they put a window, so the toolkit's
// geometry can be stale; the server's answer is not.
#include "platform/qt/QtDesktop.h"
#include "platform/qt/XcbReply.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace korimax {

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
  return QPoint(at->dst_x, at->dst_y);
}

}  // namespace korimax
