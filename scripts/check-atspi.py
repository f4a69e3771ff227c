#!/usr/bin/python3
"""Reads torv's window as a screen reader does, through AT-SPI.

Starts an X server (Xvfb) and torv on it with Qt's AT-SPI bridge on, then
checks with pyatspi: the fields' and buttons' names, the input table's size,
column headers, a typed cell's text and place, the focused current cell and
the focus events when it moves. Run it on a session bus of its own:
scripts/check-atspi.sh [TORV]. Exit status 0 when everything holds.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TORV = sys.argv[1] if len(sys.argv) > 1 else "build/src/app/torv"
failures = []
checks = 0


def check(what, ok, detail=""):
    global checks
    checks += 1
    if not ok:
        failures.append(f"{what}: {detail}")
        print(f"FAIL {what} {detail}", flush=True)
    else:
        print(f"ok   {what}", flush=True)


def wait_for(find, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        spin(0.2)
    return None


def spin(seconds):
    """Lets AT-SPI events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def descendants(acc):
    """Every object below acc, tables' cells left out (a client never walks them)."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if child.getRole() != pyatspi.ROLE_TABLE:
            yield from descendants(child)


def torv_app():
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()  # an application that joined since is seen
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "torv" and app.childCount > 0:
            return app
    return None


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], check=True, env=dict(os.environ, DISPLAY=display))


def start_xvfb():
    """An X server on TORV_XVFB_DISPLAY, or on the first free display."""
    screen = ["-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
    chosen = os.environ.get("TORV_XVFB_DISPLAY")
    if chosen:
        xvfb = subprocess.Popen(["Xvfb", ":" + chosen, *screen], stderr=subprocess.DEVNULL)
        display = ":" + chosen
        socket = "/tmp/.X11-unix/X" + chosen
        end = time.monotonic() + 10
        while not os.path.exists(socket) and time.monotonic() < end:
            time.sleep(0.1)
    else:
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), *screen],
                                pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        display = ":" + number.decode().strip()
    if display == ":" or xvfb.poll() is not None:
        raise SystemExit("Xvfb did not start")
    return xvfb, display


def main():
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
    app_process = subprocess.Popen([TORV], env=env)
    focus_events = []
    try:
        # The window is up before the bus is first asked, so that the client
        # does not start from a list of applications without torv.
        subprocess.run(["xdotool", "search", "--sync", "--name", "Form2"], env=env,
                       stdout=subprocess.DEVNULL, timeout=30, check=True)
        time.sleep(1)
        app = wait_for(torv_app)
        check("torv is on the accessibility bus", app is not None)
        if app is None:
            return
        objects = list(descendants(app))
        by_name = {}
        for acc in objects:
            by_name.setdefault((acc.getRole(), acc.name), acc)

        for name in ("Введите количество прогрнозируемых вводных данных",
                     "Введите дату окончания прогноза", "Введите порог защиты от помех"):
            check(f"field «{name}»", (pyatspi.ROLE_TEXT, name) in by_name)
        run = by_name.get((pyatspi.ROLE_PUSH_BUTTON, "Запуск расчета"))
        check("run button named", run is not None)
        check("run button described",
              run is not None and run.description == "Расчет может занять 10 минут и более",
              run.description if run else "")
        for name in ("Вводные данные", "Результаты прогноза"):
            check(f"table «{name}»", (pyatspi.ROLE_TABLE, name) in by_name)
        table_acc = by_name.get((pyatspi.ROLE_TABLE, "Вводные данные"))
        count = by_name.get((pyatspi.ROLE_TEXT, "Введите количество прогрнозируемых вводных данных"))
        confirm = by_name.get((pyatspi.ROLE_PUSH_BUTTON,
                               "Нажмите для подтверждения количества вводных данных"))
        if not (table_acc and count and confirm):
            return

        # Three rows, confirmed through AT-SPI itself.
        count.queryEditableText().setTextContents("3")
        confirm.queryAction().doAction(0)
        table = table_acc.queryTable()
        check("rows after confirming 3", wait_for(lambda: table.nRows if table.nRows == 3 else None)
              == 3, str(table.nRows))
        check("columns", table.nColumns == 2, str(table.nColumns))
        header = table.getColumnHeader(0)
        check("column header", header is not None and header.name == "Введите  даты событий",
              header.name if header else "none")

        # Type a date into row 3 with the keyboard, as a user does.
        pyatspi.Registry.registerEventListener(
            lambda e: focus_events.append((e.source.getRole(), e.source.name,
                                           e.source.description)),
            "object:state-changed:focused")
        window = subprocess.run(["xdotool", "search", "--name", "^Form2$"], env=env,
                                capture_output=True, text=True).stdout.split()
        check("window found by xdotool", bool(window))
        xdotool(display, "windowfocus", "--sync", window[0])
        table_acc.queryComponent().grabFocus()
        spin(0.5)
        xdotool(display, "key", "ctrl+Home", "Down", "Down")
        xdotool(display, "type", "12.01.2022")
        xdotool(display, "key", "Return")
        spin(0.5)
        cell = table.getAccessibleAt(2, 0)
        check("typed cell text", cell is not None and cell.name == "12.01.2022",
              cell.name if cell else "none")
        check("typed cell place", cell is not None and
              cell.description == "Введите  даты событий, строка 3",
              cell.description if cell else "none")
        check("current cell focused", cell is not None and
              cell.getState().contains(pyatspi.STATE_FOCUSED))

        focus_events.clear()
        xdotool(display, "key", "Right")
        spin(1.0)
        moved = table.getAccessibleAt(2, 1)
        check("focus follows the current cell",
              moved is not None and moved.getState().contains(pyatspi.STATE_FOCUSED))
        check("focus event for the new cell",
              (pyatspi.ROLE_TABLE_CELL, "", "Введите  значения событий, строка 3") in focus_events,
              str(focus_events))

        # Fewer rows: the table shrinks and its cells past the end are gone.
        count.queryEditableText().setTextContents("1")
        confirm.queryAction().doAction(0)
        check("rows after confirming 1",
              wait_for(lambda: table.nRows if table.nRows == 1 else None) == 1, str(table.nRows))
        check("the remaining row has its cells",
              table.getAccessibleAt(0, 0) is not None)
    finally:
        app_process.terminate()
        app_process.wait(timeout=10)
        xvfb.terminate()
        xvfb.wait(timeout=10)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")


main()
sys.exit(1 if failures else 0)
