#!/usr/bin/python3
# A stand-in for the desktop portal's wallpaper interface on a private
# session bus, for the tests: records each SetWallpaperURI call (uri and
# options) as a line in LOG, then answers as MODE says: "take" (response 0),
# "refuse" (response 2) or "error" (the call fails).
#   portal_standin.py LOG MODE        (the bus from DBUS_SESSION_BUS_ADDRESS)
import sys
from gi.repository import Gio, GLib

log_path, mode = sys.argv[1], sys.argv[2]
XML = """
<node>
  <interface name="org.freedesktop.portal.Wallpaper">
    <method name="SetWallpaperURI">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="uri" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
node = Gio.DBusNodeInfo.new_for_xml(XML)
count = 0


def call(connection, sender, path, interface, method, parameters, invocation):
    global count
    parent, uri, options = parameters.unpack()
    with open(log_path, "a") as log:
        log.write("%s\t%s\n" % (uri, ",".join("%s=%s" % kv for kv in sorted(options.items()))))
    if mode == "error":
        invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported", "no wallpaper here")
        return
    count += 1
    handle = "/org/freedesktop/portal/desktop/request/standin/%d" % count
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    code = 0 if mode == "take" else 2
    connection.emit_signal(None, handle, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (code, {})))


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def acquired(connection, name):
    print("ready", flush=True)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], call, get_property, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, acquired, None)
GLib.MainLoop().run()
