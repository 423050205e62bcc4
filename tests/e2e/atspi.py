#!/usr/bin/python3
"""Controls of the program's windows, found by accessible name through AT-SPI.

  atspi.py place NAME [WxH]  the one shown control named NAME: "X Y W H", its
                             place in pixels of its window's client area; with
                             WxH, the window's size on the screen, in a window
                             of that size only, in the screen's pixels (the
                             program's, scaled, when the screen is scaled)
  atspi.py text NAME         the text it holds (a label's, a text box's), or
                             its name
  atspi.py names             the names of every shown control, one a line

Only windows on screen count (a hidden window's controls are not shown). NAME
matches a control's name exactly, or, written /REGEX/, by a regular
expression. place and text wait up to E2E_ATSPI_TIMEOUT seconds (10) for
exactly one such control and fail (status 1) with what was seen. A place is
taken within the window, as the program lays it out: the program's idea of
where the window itself is may be wrong (a window manager need not say where
it put a window). The bus is the session bus of the environment
(DBUS_SESSION_BUS_ADDRESS); lib.sh starts a private one for each check.
"""
import os
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def shown(acc):
    try:
        return acc.get_state_set().contains(Atspi.StateType.SHOWING)
    except gi.repository.GLib.Error:
        return False


def scale(window, size):
    """(sx, sy) from the window's pixels to those of a window of that size on
    the screen, or None when the window cannot be that one."""
    extents = window.get_extents(Atspi.CoordType.SCREEN)
    if extents.width <= 0 or extents.height <= 0:
        return None
    sx, sy = size[0] / extents.width, size[1] / extents.height
    # A scaled screen rounds the size to whole pixels: less than one apart.
    if abs(sx - sy) * min(extents.width, extents.height) >= 1.5 or sx < 1:
        return None
    return sx, sy


def windows(size=None):
    """The shown top-level windows of every application on the bus; with a
    size (width, height) on the screen, those that can have that size."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or not shown(window):
                continue
            if size is not None and scale(window, size) is None:
                continue
            yield window


def controls(acc):
    """Every shown control below acc, depth first."""
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is None or not shown(child):
            continue
        yield child
        yield from controls(child)


def matcher(name):
    if len(name) > 1 and name.startswith("/") and name.endswith("/"):
        pattern = re.compile(name[1:-1])
        return lambda n: pattern.search(n) is not None
    return lambda n: n == name


def find(name, size):
    """(window, control) pairs of every shown control that the name matches."""
    matches = matcher(name)
    found = []
    for window in windows(size):
        for control in controls(window):
            if matches(control.get_name() or ""):
                found.append((window, control))
    return found


def all_names():
    return [(w.get_name() or "", c.get_role_name(), c.get_name() or "")
            for w in windows() for c in controls(w) if c.get_name()]


def the_one(name, size=None):
    timeout = float(os.environ.get("E2E_ATSPI_TIMEOUT", "10"))
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find(name, size)
        except gi.repository.GLib.Error:
            found = []  # a window went while it was walked
        if len(found) == 1:
            return found[0]
        if time.monotonic() >= deadline:
            break
        time.sleep(0.1)
    seen = "; ".join(f"{r} {n!r}" for _, r, n in all_names()) or "nothing"
    where = f" in a {size[0]}x{size[1]} window" if size else ""
    sys.exit(f"atspi.py: {len(found)} shown controls named {name!r}{where}; shown: {seen}")


def place(window, control, size):
    # Both from the program itself, so the difference holds wherever the
    # program thinks the window is.
    w = window.get_extents(Atspi.CoordType.SCREEN)
    c = control.get_extents(Atspi.CoordType.SCREEN)
    sx, sy = scale(window, size) if size else (1, 1)
    return (round((c.x - w.x) * sx), round((c.y - w.y) * sy), round(c.width * sx),
            round(c.height * sy))


def text(control):
    iface = control.get_text_iface()
    if iface is not None:
        return Atspi.Text.get_text(control, 0, Atspi.Text.get_character_count(control))
    return control.get_name() or ""


def main(argv):
    if len(argv) == 2 and argv[1] == "names":
        for window, role, name in all_names():
            print(f"{window}\t{role}\t{name}")
        return 0
    size = None
    if len(argv) == 4 and argv[1] == "place" and re.fullmatch(r"\d+x\d+", argv[3]):
        size = tuple(int(n) for n in argv[3].split("x"))
    elif len(argv) != 3 or argv[1] not in ("place", "text"):
        sys.exit(__doc__)
    window, control = the_one(argv[2], size)
    if argv[1] == "place":
        print(*place(window, control, size))
    else:
        print(text(control))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
