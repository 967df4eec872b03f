#!/usr/bin/env python3
# The check behind tools/check-project-ui, also run by CTest inside the build
# environment: check-project-ui.py ORVEX_PROGRAM OUT_DIR
import os, shutil, struct, subprocess, sys, tempfile, time, zlib

program, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
fb = tempfile.mkdtemp()
home = tempfile.mkdtemp()
# Xvfb picks a free display and tells its number when ready.
xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1920x1080x24', '-fbdir', fb, '-nolisten', 'tcp'],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
display = ':' + xvfb.stdout.readline().strip()
env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + '/.config')
env.pop('QT_QPA_PLATFORM', None)
orvex = None
log = open(os.path.join(out, 'orvex.log'), 'w')

# Design theme tokens.
BACKGROUND_DEFAULT = (0x26, 0x26, 0x26)
FOREGROUND_MUTED = (0x36, 0x36, 0x36)
STROKE_STRONG = (0x66, 0x66, 0x66)
DANGER_DEFAULT = (0xdf, 0x49, 0x49)
TEXT_DEFAULT = (0xf2, 0xf2, 0xf2)

failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def xdotool(*args):
    return subprocess.run(['xdotool', *args], env=env, check=True, capture_output=True, text=True).stdout


def wait_for(condition, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


class Frame:
    def __init__(self):
        data = open(os.path.join(fb, 'Xvfb_screen0'), 'rb').read()
        header = struct.unpack('>25I', data[:100])
        self.width, self.height = header[4], header[5]
        self.stride = header[12]
        self.offset = header[0] + header[19] * 12
        self.data = data

    def at(self, x, y):
        i = self.offset + y * self.stride + x * 4
        return (self.data[i + 2], self.data[i + 1], self.data[i])

    def save(self, name, width, height):
        rows = []
        for y in range(height):
            row = bytearray(b'\0')
            for x in range(width):
                row += bytes(self.at(x, y))
            rows.append(bytes(row))

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
        path = os.path.join(out, name)
        open(path, 'wb').write(png)
        print('     ' + path)


def projects():
    folder = os.path.join(home, 'Documents', 'Orvex')
    return sorted(f for f in os.listdir(folder) if f.endswith('.orvex')) if os.path.isdir(folder) else []


def strip_pixels(frame, x0, x1):
    """Columns of the strip (rows 4..27) that are not the strip's background."""
    return [x for x in range(x0, x1) if any(frame.at(x, y) != BACKGROUND_DEFAULT for y in range(4, 28))]


def vertical_runs(frame, colour, x0, x1, y0, y1):
    """Lengths of the runs of one colour down each column of a region."""
    runs = []
    for x in range(x0, x1):
        length = 0
        for y in range(y0, y1 + 1):
            if y < y1 and frame.at(x, y) == colour:
                length += 1
            elif length:
                runs.append((x, y - length, length))
                length = 0
    return runs


try:
    check(display != ':' and wait_for(lambda: os.path.exists(os.path.join(fb, 'Xvfb_screen0')), 10),
          'Xvfb runs on %s' % display)
    orvex = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
    window = None

    def find_window():
        global window
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '.'], env=env,
                               capture_output=True, text=True).stdout.split()
        window = found[0] if found else None
        return window is not None
    check(wait_for(find_window, 60), 'the main window maps')
    geometry = xdotool('getwindowgeometry', window)
    width, height = [int(v) for v in geometry.split('Geometry:')[1].split()[0].split('x')]
    time.sleep(3)

    # Welcome mode: the strip across the top, home checked, add at the left.
    frame = Frame()
    frame.save('strip-welcome.png', width, height)
    top_row = [frame.at(x, 2) for x in range(width)]
    check(width >= 640 and top_row.count(BACKGROUND_DEFAULT) > width * 0.95,
          'strip across the window (%d px) in background_default' % width)
    check(all(frame.at(width - 20, y) == BACKGROUND_DEFAULT for y in range(32)), 'strip at least 32 px high')
    check(frame.at(14, 16) == FOREGROUND_MUTED and frame.at(34, 16) == FOREGROUND_MUTED,
          'home button (12..36) checked in foreground_muted')
    used = strip_pixels(frame, 0, width)
    check(used and used[-1] < 80 and any(52 <= x < 76 for x in used),
          'add button at 52..76, nothing to its right (last at %s)' % (used[-1] if used else None))
    before = projects()

    # The add button makes "Untitled", opens it and shows its tab.
    xdotool('mousemove', '64', '16', 'click', '1')
    check(wait_for(lambda: 'Untitled.orvex' in projects()), 'add button wrote Untitled.orvex')
    check(wait_for(lambda: Frame().at(14, 16) == BACKGROUND_DEFAULT), 'home button unchecked in design mode')
    xdotool('mousemove', str(width // 2), str(height // 2))
    time.sleep(1.5)
    frame = Frame()
    frame.save('strip-design.png', width, height)
    # The tool bar below it has a handle of its own in between.
    check(all(frame.at(width - 20, y) == BACKGROUND_DEFAULT for y in range(32))
          and frame.at(width - 20, 32) != BACKGROUND_DEFAULT, 'strip 32 px high above the tool bar')
    used = strip_pixels(frame, 40, width)
    check(used and 44 <= used[0] < 60 and used[-1] < 250,
          'one tab and the add button at the left (%s..%s)' % (used[0] if used else None, used[-1] if used else None))

    # The name field: the topmost text of the left panel below the tool bar.
    toolbar_bottom = 32 + 1 + 40
    text = [(x, y) for y in range(toolbar_bottom, toolbar_bottom + 60) for x in range(0, 250)
            if frame.at(x, y) == TEXT_DEFAULT]
    check(bool(text), 'project name shown below the tool bar')
    name_y = text[0][1] + 6 if text else toolbar_bottom + 20
    xdotool('mousemove', '150', str(name_y), 'click', '1')
    time.sleep(0.3)

    # Focused: a stroke_strong border and a blinking 17 px cursor.
    field = (0, 260, toolbar_bottom, toolbar_bottom + 60)
    border = []
    cursor = []

    def look():
        f = Frame()
        border[:] = [r for r in vertical_runs(f, STROKE_STRONG, *field) if r[2] >= 10]
        cursor[:] = [r for r in vertical_runs(f, TEXT_DEFAULT, *field) if r[2] == 17]
        return border and cursor
    check(wait_for(look, 10), 'focused field: stroke_strong border %s, 17 px cursor %s' % (border[:2], cursor[:1]))
    if cursor:
        neighbours = [r for r in vertical_runs(Frame(), TEXT_DEFAULT, cursor[0][0] - 1, cursor[0][0] + 2, *field[2:])
                      if r[0] != cursor[0][0] and r[2] >= 17]
        check(not neighbours, 'cursor 1 px wide at x %d' % cursor[0][0])
    Frame().save('name-focused.png', width, height)

    # Another file's stem: the border turns notification_danger_default and
    # Return keeps editing; Escape brings the name back.
    xdotool('key', 'ctrl+a')
    taken = before[0][:-len('.orvex')] if before else 'x'
    xdotool('type', '--delay', '30', taken)
    check(wait_for(lambda: any(r[2] >= 10 for r in vertical_runs(Frame(), DANGER_DEFAULT, *field)), 5),
          'another file\'s stem turns the border notification_danger_default')
    Frame().save('name-taken.png', width, height)
    xdotool('key', 'Return')
    time.sleep(0.5)
    check(any(r[2] >= 10 for r in vertical_runs(Frame(), DANGER_DEFAULT, *field)), 'Return keeps editing')
    xdotool('key', 'Escape')
    check(wait_for(lambda: not any(r[2] >= 10 for r in vertical_runs(Frame(), STROKE_STRONG, *field))
                   and not any(r[2] >= 10 for r in vertical_runs(Frame(), DANGER_DEFAULT, *field)), 5),
          'Escape leaves the field without a border')

    # A new name, then home: the file is renamed once the project is left.
    xdotool('mousemove', '150', str(name_y), 'click', '1')
    time.sleep(0.5)
    xdotool('key', 'ctrl+a')
    xdotool('type', '--delay', '30', 'Renamed')
    xdotool('key', 'Return')
    time.sleep(1)
    check('Untitled.orvex' in projects(), 'renaming the open project keeps its file for now')
    xdotool('mousemove', '24', '16', 'click', '1')
    check(wait_for(lambda: 'Renamed.orvex' in projects() and 'Untitled.orvex' not in projects()),
          'home renames the file: %s' % projects())
    check(wait_for(lambda: Frame().at(14, 16) == FOREGROUND_MUTED), 'home checked again')
    xdotool('mousemove', str(width // 2), str(height // 2))
    time.sleep(1.5)
    frame = Frame()
    frame.save('strip-home.png', width, height)
    used = strip_pixels(frame, 40, width)
    check(used and used[0] < 60 and used[-1] > 90, 'the tab stays after home')
    check(sorted(before + ['Renamed.orvex']) == projects(), 'project files afterwards: %s' % projects())

    xdotool('key', 'ctrl+q')
    try:
        code = orvex.wait(30)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, 'Ctrl+Q quits with 0 (got %s)' % code)
finally:
    if orvex and orvex.poll() is None:
        orvex.kill()
    xvfb.kill()
    shutil.rmtree(fb, ignore_errors=True)
    shutil.rmtree(home, ignore_errors=True)

if failures:
    print('%d check(s) failed; see %s/orvex.log' % (len(failures), out))
    sys.exit(1)
print('all checks held')
