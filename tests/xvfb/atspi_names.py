"""Reads the program's windows as a screen reader does, through AT-SPI.

Run inside a D-Bus session of its own (dbus-run-session) on an X server:
starts the accessibility bus, then the program with the arguments given,
waits for its windows titled as given, walks each window's tree of
accessible objects, again with each panel behind a tab brought to the front,
and prints every shown control that has no name, and every name that
several controls that take the focus share. Exit
status 0 when there is none, 1 when there is, 2 when the windows were not
found or too few controls were (a walk that read nothing passes nothing).

Usage: atspi_names.py PROGRAM 'TITLE[,TITLE...]' [--keys KEYS TITLE] [ARGUMENTS...]

With --keys, once the windows are read the first of them is given the keys
(xdotool's names, such as ctrl+i) and the window titled TITLE that they open
is read too.
"""
import os
import subprocess
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
}
# The fewest controls each window must show for its walk to count.
FEWEST = 5


def shown(item):
    states = item.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def is_control(item):
    role = item.getRole()
    if role in CONTROLS:
        return True
    if role == pyatspi.ROLE_TEXT and item.getState().contains(pyatspi.STATE_EDITABLE):
        return True
    return item.getState().contains(pyatspi.STATE_FOCUSABLE) and role != pyatspi.ROLE_LABEL


def walk(item, found, depth=0):
    """Gathers the shown controls under item by their object path on the
    bus, so that a control read again is counted once."""
    if item is None or depth > 40 or not shown(item):
        return
    if is_control(item):
        found[item.path] = item
    for k in range(item.childCount):
        walk(item.getChildAtIndex(k), found, depth + 1)


def windows_of(titles, deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for k in range(desktop.childCount):
            app = desktop.getChildAtIndex(k)
            if app is None or (app.name or "").lower() != "tamsevo":
                continue
            windows = {}
            for w in range(app.childCount):
                window = app.getChildAtIndex(w)
                if window is not None and window.name in titles and shown(window):
                    windows[window.name] = window
            if len(windows) == len(titles):
                return [windows[t] for t in titles]
        time.sleep(0.3)
    return None


def main():
    program, titles, arguments = sys.argv[1], sys.argv[2].split(","), sys.argv[3:]
    keys = None
    if arguments[:1] == ["--keys"]:
        keys, opened, arguments = arguments[1], arguments[2], arguments[3:]
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    time.sleep(1)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    app = subprocess.Popen([program, *arguments], env=environment)
    try:
        windows = windows_of(titles, time.time() + 30)
        if windows is None:
            print("FAIL: AT-SPI shows no window titled " + " and ".join(titles))
            return 2
        # Laid out and shown by now; the tree is read once it stands.
        time.sleep(1)
        if keys:
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{titles[0]}$",
                            "windowfocus", "--sync", "key", keys], check=True, timeout=30)
            more = windows_of([opened], time.time() + 30)
            if more is None:
                print(f"FAIL: {keys} opened no window titled {opened}")
                return 2
            windows += more
            time.sleep(1)
        status = 0
        for window in windows:
            found = {}
            walk(window, found)
            # Each panel behind a tab, brought to the front by its tab's own
            # action as a screen reader's user would, and read as well.
            for tab in [c for c in list(found.values()) if c.getRole() == pyatspi.ROLE_PAGE_TAB]:
                tab.queryAction().doAction(0)
                time.sleep(0.5)
                walk(window, found)
            controls = list(found.values())
            unnamed = [c for c in controls if not (c.name or "").strip()]
            print(f"{window.name}: {len(controls)} shown controls, {len(unnamed)} without a name")
            for c in controls:
                print(f"  {c.getRoleName()}: {c.name!r}")
            # A box named for its group's title alone shares it with the
            # group's other boxes; a tab shares its name with its tab bar.
            names = {}
            for c in controls:
                if c.getState().contains(pyatspi.STATE_FOCUSABLE) and c.getRole() not in (
                        pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST) and (c.name or "").strip():
                    names.setdefault(c.name, []).append(c.getRoleName())
            for name, roles in names.items():
                if len(roles) > 1:
                    print(f"FAIL: {len(roles)} controls in {window.name!r} are all called {name!r}: {roles}")
                    status = max(status, 1)
            for c in unnamed:
                print(f"FAIL: a {c.getRoleName()} in {window.name!r} has no name "
                      f"(description {c.description!r})")
                status = max(status, 1)
            if len(controls) < FEWEST:
                print(f"FAIL: only {len(controls)} controls read in {window.name!r}")
                status = 2
        return status
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
        bus.terminate()


if __name__ == "__main__":
    sys.exit(main())
