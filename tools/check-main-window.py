#!/usr/bin/env python3
# Starts orvex as a new user would, under an Xvfb of its own: one main window
# titled with the display name, 1260 x 700 at first and never smaller than
# 800 x 600; moved and resized, Ctrl+Q saves its geometry and the next start
# reopens it so. Run by CTest inside the build environment, or by hand:
# tools/env python3 tools/check-main-window.py build/bin/orvex
import os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, wait_for  # noqa: E402

program = sys.argv[1]
session = XSession()
check, run, windows, geometry = session.check, session.run, session.windows, session.geometry


def start(size):
    """Starts orvex and waits until its window maps drawn at the size it
    should open with, so the checks below read it settled."""
    process = session.start(program)
    found = wait_for(windows, 60)
    if found:
        wait_for(lambda: session.wait_drawn(found[0]) and geometry(found[0])[2:] == size, 60)
    return process, windows() if found else []


def quit(process, window):
    run('xdotool', 'mousemove', '--window', window, '600', '400', 'click', '1')
    # A key pressed before the window holds the keyboard goes to the root
    # window and is lost: with no window manager the focus follows only
    # once the program has handled the click.
    run('xdotool', 'windowfocus', window)
    wait_for(lambda: run('xdotool', 'getwindowfocus', '-f').strip() == window, 30)
    run('xdotool', 'key', 'ctrl+q')
    try:
        return process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        return None


try:
    orvex, found = start((1260, 700))
    check(len(found) == 1, 'one window maps (%d)' % len(found))
    window = found[0] if found else '0'
    title = run('xdotool', 'getwindowname', window).strip()
    check(title == 'Orvex', 'titled with the display name (%r)' % title)
    x, y, width, height = geometry(window)
    check((width, height) == (1260, 700), 'first size 1260 x 700 (%d x %d)' % (width, height))
    hints = run('xprop', '-id', window, 'WM_NORMAL_HINTS')
    check('program specified minimum size: 800 by 600' in hints, 'never below 800 x 600 (size hints)')

    run('xdotool', 'windowmove', '--sync', window, '150', '120')
    run('xdotool', 'windowsize', '--sync', window, '1000', '650')
    wait_for(lambda: geometry(window) == (150, 120, 1000, 650), 30)
    moved = geometry(window)
    check(moved[2:] == (1000, 650), 'resized to 1000 x 650 (%d x %d)' % moved[2:])
    code = quit(orvex, window)
    check(code == 0, 'Ctrl+Q quits with 0 (got %s)' % code)
    stored = run('grep', '-rl', 'WindowGeometry', session.home + '/.config')
    check(bool(stored.strip()), 'Tiles/MainWindow/WindowGeometry saved in %s' % stored.strip())

    orvex, found = start(moved[2:])
    reopened = geometry(found[0]) if found else None
    check(reopened == moved, 'reopens where it was left (%s, was %s)' % (reopened, moved))
    code = quit(orvex, found[0] if found else '0')
    check(code == 0, 'second Ctrl+Q quits with 0 (got %s)' % code)
finally:
    session.close()

sys.exit(session.finish())
