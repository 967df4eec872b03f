# What the whole-program checks under Xvfb share: an Xvfb of their own with a
# frame buffer file to read the screen from, a fresh home folder, xdotool,
# waiting for conditions, PNG pictures and the check tally.
#
#     with XSession(out_dir) as x:
#         orvex = x.start(program)
#         x.check(x.wait_for(x.windows), 'the main window maps')
#     sys.exit(x.finish())
import os, shutil, subprocess, tempfile, time, uuid

from xvfbscreen import Frame


def wait_for(condition, seconds=30):
    """Polls until the condition holds; returns its last value."""
    end = time.time() + seconds
    while True:
        result = condition()
        if result or time.time() >= end:
            return result
        time.sleep(0.1)


class XSession:
    def __init__(self, out=None, screen='1920x1080x24'):
        self.out = out
        if out:
            os.makedirs(out, exist_ok=True)
        self.failures = []
        self.processes = []
        self.origin = (0, 0)
        self.fb = tempfile.mkdtemp()
        self.home = tempfile.mkdtemp()
        # Xvfb picks a free display and tells its number when ready.
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', screen, '-fbdir', self.fb,
                                      '-nolisten', 'tcp'],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.display = ':' + self.xvfb.stdout.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home, XDG_CONFIG_HOME=self.home + '/.config')
        self.env.pop('QT_QPA_PLATFORM', None)
        self.check(self.display != ':' and wait_for(lambda: os.path.exists(self.frame_path()), 10),
                   'Xvfb runs on %s' % self.display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.fb, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    # Checks.
    def check(self, condition, what):
        print(('ok   ' if condition else 'FAIL ') + what, flush=True)
        if not condition:
            self.failures.append(what)
        return condition

    def finish(self):
        """The exit code: 1 when a check failed."""
        if self.failures:
            print('%d check(s) failed%s' % (len(self.failures), '; see %s' % self.out if self.out else ''))
            return 1
        print('all checks held')
        return 0

    wait_for = staticmethod(wait_for)

    # Programs and X.
    def start(self, program, *args, log_name=None, extra_env=None):
        log = open(os.path.join(self.out, log_name), 'a') if self.out and log_name else subprocess.DEVNULL
        env = dict(self.env, **(extra_env or {}))
        if '-clientid' not in args:
            # An application id of its own, so checks running at once are no
            # second start of one another.
            args = ('-clientid', uuid.uuid4().hex) + tuple(args)
        process = subprocess.Popen([program, *args], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True).stdout

    def xdotool(self, *args):
        return subprocess.run(['xdotool', *args], env=self.env, check=True, capture_output=True, text=True).stdout

    def windows(self, name='.'):
        return self.run('xdotool', 'search', '--onlyvisible', '--name', name).split()

    def window_name(self, window):
        return self.run('xdotool', 'getwindowname', window).strip()

    def geometry(self, window):
        """Absolute x, y, width and height of a window."""
        values = {}
        for line in self.run('xwininfo', '-id', window).splitlines():
            if ':' in line:
                key, _, value = line.strip().partition(':')
                values[key.strip()] = value.strip()
        return (int(values['Absolute upper-left X']), int(values['Absolute upper-left Y']),
                int(values['Width']), int(values['Height']))

    def click(self, x, y, button=1):
        self.xdotool('mousemove', str(int(x)), str(int(y)), 'click', str(button))

    def main_window(self, seconds=60):
        """Waits for the program's main window, the largest one mapped, and
        takes its corner as the origin of the Orvex helpers below."""
        found = wait_for(lambda: [w for w in self.windows() if self.geometry(w)[2] >= 640], seconds)
        if not found:
            return None
        window = max(found, key=lambda w: self.geometry(w)[2] * self.geometry(w)[3])
        self.origin = self.geometry(window)[:2]
        return window

    def drawn(self, x, y, width, height):
        """Whether an area shows a drawn window: next to no black (a new
        window is black until its first frame) and more than one colour."""
        frame = self.frame()
        points = [(px, py) for py in range(y + 4, y + height - 4, 7) for px in range(x + 4, x + width - 4, 7)
                  if 0 <= px < frame.width and 0 <= py < frame.height]
        colours = [frame.at(px, py) for px, py in points]
        return bool(colours) and colours.count((0, 0, 0)) < len(colours) // 20 and len(set(colours)) > 2

    def wait_drawn(self, window, seconds=60):
        """Waits until the window is drawn; its geometry, or None."""
        geometry = wait_for(lambda: [g for g in [self.geometry(window)] if self.drawn(*g)], seconds)
        return geometry[0] if geometry else None

    def home_checked(self):
        """The home button of the window's tab strip: True while checked (the
        welcome page shows), False while not (a project shows), None while
        the strip is not drawn yet."""
        frame = self.frame()
        x, y = self.origin[0] + HOME_BUTTON[0], self.origin[1] + HOME_BUTTON[1]
        # The strip's own colour, right of its last tab.
        strip = frame.at(self.origin[0] + 600, self.origin[1] + 2)
        if strip == (0, 0, 0) or frame.at(x, y) == (0, 0, 0):
            return None
        return frame.at(x, y) != strip

    def wait_welcome(self, seconds=60):
        """Waits until the welcome page shows, with the strip drawn."""
        return bool(wait_for(lambda: self.home_checked() is True, seconds))

    def wait_design(self, seconds=60):
        """Waits until a project shows (home unchecked)."""
        return bool(wait_for(lambda: self.home_checked() is False, seconds))

    def click_in_window(self, x, y):
        self.click(self.origin[0] + x, self.origin[1] + y)

    def key(self, *keys):
        self.xdotool('key', *keys)

    def type(self, text):
        self.xdotool('type', '--delay', '30', text)

    # The screen.
    def frame_path(self):
        return os.path.join(self.fb, 'Xvfb_screen0')

    def frame(self):
        return Frame(self.frame_path())

    def save(self, name, frame=None, x=0, y=0, width=None, height=None):
        """Saves the screen, or a region of it, as OUT/name."""
        frame = frame or self.frame()
        path = os.path.join(self.out, name)
        open(path, 'wb').write(frame.png(x, y, width, height))
        print('     ' + path)
        return path

    # The user's project folder.
    def project_folder(self):
        return os.path.join(self.home, 'Documents', 'Orvex')

    def projects(self):
        folder = self.project_folder()
        return sorted(f for f in os.listdir(folder) if f.endswith('.orvex')) if os.path.isdir(folder) else []


def text_lines(frame, x0, x1, y0, y1, brightness=160):
    """Centre rows of the lines of light text in a region, top to bottom."""
    lit = [any(sum(frame.at(x, y)) >= 3 * brightness for x in range(x0, x1)) for y in range(y0, y1)]
    lines, start = [], None
    for i, on in enumerate(lit + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            lines.append(y0 + (start + i - 1) // 2)
            start = None
    return lines


# Orvex's own controls, as they sit in a new 1260 x 700 main window.
HOME_BUTTON = (14, 16)
ADD_PROJECT = (64, 16)
MAIN_MENU_BUTTON = (28, 53)
PREVIEW_BUTTON = (1200, 53)
MENU_ENTRY_HEIGHT, MENU_PADDING = 32, 8


def open_popup(session, x, y, hover=False, min_lines=0, seconds=30):
    """Clicks (or hovers) at x, y and waits for a new window showing at least
    min_lines lines of text, read with the pointer out of the way:
    (window, (x, y, width, height), text line rows)."""
    known = set(session.windows(''))
    if hover:
        session.xdotool('mousemove', str(x), str(y))
    else:
        session.click(x, y)
    found = wait_for(lambda: [w for w in session.windows('') if w not in known], seconds)
    if not found:
        return None, None, []
    px, py, pw, ph = session.geometry(found[0])
    session.xdotool('mousemove', str(px + pw + 200), str(py + ph + 100))
    # Under load the popup may map before it is drawn, and grow after its
    # first frame: its place is taken once two readings agree and its text
    # shows.
    seen = {}

    def shown():
        geometry = session.geometry(found[0])
        px, py, pw, ph = geometry
        lines = text_lines(session.frame(), px + 8, px + 120, py + 4, py + ph - 4)
        steady = seen.get('geometry') == geometry
        seen.update(geometry=geometry, lines=lines)
        return steady and len(lines) >= min_lines
    wait_for(shown, seconds)
    return found[0], seen['geometry'], seen['lines']


def main_menu(session, line, submenu_entry=None):
    """Triggers the main menu's entry on its given text line, or the given
    entry of the submenu that line opens. False when a menu did not open."""
    window, geometry, lines = open_popup(session, session.origin[0] + MAIN_MENU_BUTTON[0],
                                         session.origin[1] + MAIN_MENU_BUTTON[1], min_lines=line + 1)
    if not window or len(lines) <= line:
        return False
    mx, my, mw, mh = geometry
    if submenu_entry is None:
        session.click(mx + 40, lines[line])
        return True
    sub, geometry, _ = open_popup(session, mx + 40, lines[line], hover=True, min_lines=1)
    if not sub:
        return False
    sx, sy, sw, sh = geometry
    # Entries touch, so blank ones count too.
    session.click(sx + 40, sy + MENU_PADDING + MENU_ENTRY_HEIGHT * submenu_entry + MENU_ENTRY_HEIGHT // 2)
    return True


def choose_in_file_dialog(session, title, folder, names=None):
    """Types the folder (and the quoted names) into the open file dialog,
    once it shows: mapped, given the keyboard and drawn. The program takes
    the keys in order, so the names reach the folder's listing."""
    dialog = wait_for(lambda: session.windows(title), 60)
    if not dialog or not session.wait_drawn(dialog[0], 60):
        return False
    session.type(folder)
    session.key('Return')
    if names:
        session.type(' '.join('"%s"' % name for name in names))
        session.key('Return')
    return bool(wait_for(lambda: not session.windows(title), 60))


def import_assets(session, folder, names):
    """File > Import Assets, given the files."""
    return main_menu(session, 6, 1) and choose_in_file_dialog(session, 'Add Assets', folder, names)
