#!/usr/bin/env python3
# Starts orvex as a new user would, under an Xvfb of its own: one main window
# titled with the display name, 1260 x 700 at first and never smaller than
# 800 x 600; moved and resized, Ctrl+Q saves its geometry and the next start
# reopens it so. Run by CTest inside the build environment, or by hand:
# tools/env python3 tools/check-main-window.py build/bin/orvex
import os, shutil, subprocess, sys, tempfile, time

program = sys.argv[1]
home = tempfile.mkdtemp()
xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
display = ':' + xvfb.stdout.readline().strip()
env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + '/.config')
env.pop('QT_QPA_PLATFORM', None)
failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run(args, env=env, capture_output=True, text=True).stdout


def wait_for(condition, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return None


def windows():
    return run('xdotool', 'search', '--onlyvisible', '--name', '.').split()


def geometry(window):
    info = run('xwininfo', '-id', window)
    values = {}
    for line in info.splitlines():
        if ':' in line:
            key, _, value = line.strip().partition(':')
            values[key.strip()] = value.strip()
    return (int(values['Absolute upper-left X']), int(values['Absolute upper-left Y']),
            int(values['Width']), int(values['Height']))


def start():
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = wait_for(windows)
    # Let the first layout settle before measuring.
    time.sleep(2)
    return process, windows() if found else []


def quit(process, window):
    run('xdotool', 'mousemove', '--window', window, '600', '400', 'click', '1')
    run('xdotool', 'key', 'ctrl+q')
    try:
        return process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        return None


orvex = None
try:
    orvex, found = start()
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
    time.sleep(1)
    moved = geometry(window)
    check(moved[2:] == (1000, 650), 'resized to 1000 x 650 (%d x %d)' % moved[2:])
    code = quit(orvex, window)
    check(code == 0, 'Ctrl+Q quits with 0 (got %s)' % code)
    stored = run('grep', '-rl', 'WindowGeometry', home + '/.config')
    check(bool(stored.strip()), 'Tiles/MainWindow/WindowGeometry saved in %s' % stored.strip())

    orvex, found = start()
    reopened = geometry(found[0]) if found else None
    check(reopened == moved, 'reopens where it was left (%s, was %s)' % (reopened, moved))
    code = quit(orvex, found[0] if found else '0')
    check(code == 0, 'second Ctrl+Q quits with 0 (got %s)' % code)
finally:
    if orvex and orvex.poll() is None:
        orvex.kill()
    xvfb.kill()
    shutil.rmtree(home, ignore_errors=True)

if failures:
    print('%d check(s) failed' % len(failures))
    sys.exit(1)
print('all checks held')
