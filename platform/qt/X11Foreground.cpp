// The title of the window in front on X11, read through Qt's own xcb
// connection: _NET_ACTIVE_WINDOW of the root (the input focus where no window
// manager sets it), then up the tree to the first window with a name.
#include "platform/qt/QtDesktop.h"
#include "platform/qt/XcbReply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace korimax {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property's value with its type, or nullptr when the window has none.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  if (property == XCB_ATOM_NONE) return nullptr;
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE) return nullptr;
  return reply;
}

xcb_window_t ActiveWindow(xcb_connection_t* c, xcb_window_t root) {
  if (auto active = Property(c, root, Atom(c, "_NET_ACTIVE_WINDOW"))) {
    if (active->type == XCB_ATOM_WINDOW && active->format == 32 &&
        xcb_get_property_value_length(active.get()) >= 4) {
      return *static_cast<xcb_window_t*>(xcb_get_property_value(active.get()));
    }
  }
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_WINDOW_NONE;
  return focus->focus;
}

// The window's name: _NET_WM_NAME in UTF-8, else WM_NAME (UTF-8 when so
// typed, Latin-1 otherwise).
std::optional<QString> WindowName(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName,
                                  xcb_atom_t utf8) {
  if (auto name = Property(c, window, netName); name && name->format == 8) {
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
  }
  if (auto name = Property(c, window, XCB_ATOM_WM_NAME); name && name->format == 8) {
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(name.get()));
    const int length = xcb_get_property_value_length(name.get());
    return name->type == utf8 ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> X11ForegroundTitle() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return std::nullopt;
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return QString();
  const xcb_window_t root = screens.data->root;

  const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  xcb_window_t window = ActiveWindow(c, root);
  // A focus window without a name of its own is part of a named one (a frame
  // or a child); the depth bound guards against a tree that changes under us.
  for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE && window != root; ++depth) {
    if (auto name = WindowName(c, window, netName, utf8)) return *name;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) break;
    window = tree->parent;
  }
  return QString();
}

}  // namespace korimax
