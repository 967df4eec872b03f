#!/usr/bin/env python3
# "Export to QML..." and "Preview QML" tried in the whole program as a user
# would: orvex under an Xvfb of its own, driven with xdotool. The export's
# folder dialog opens in the remembered folder, also after a restart; cancel
# writes nothing; a folder that cannot be written warns "Export to QML". The
# preview of an empty page shows nothing and leaves no folder; with content
# drawn by the canvas tools, "Preview QML" on a frame's child shows the whole
# frame at its size, with nothing selected the page's first object, a root of
# no height opens at 800 x 600, and closing the preview deletes its folder.
# Run by CTest inside the build environment, or by hand:
# tools/env python3 tools/check-qml-export.py build/bin/orvex OUT_DIR
import os, shutil, sqlite3, struct, subprocess, sys, tempfile, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (ADD_PROJECT, MAIN_MENU_BUTTON, PREVIEW_BUTTON, XSession, choose_in_file_dialog,  # noqa: E402
                      import_assets, main_menu, open_popup, text_lines, wait_for)

# Canvas places in the main window made 1260 x 1060 at the screen's corner,
# at 100 %: the canvas spans about x 262-988 and y 75-1017 and its floating
# toolbox sits at its top left. Scene pixels are screen pixels there.
TALL = (1260, 1060)
EMPTY_SPOT = (400, 980)
FIRST = ((300, 300), (540, 420))     # a rectangle, the page's first object
FRAME = ((570, 100), (945, 912))     # a 375 x 812 frame
CHILD = ((610, 200), (730, 280))     # a rectangle inside it, at 40, 100
FLAT = ((400, 400), (520, 400))      # a rectangle of no height
NEW_PAGE = (232, 177)
CYAN, WHITE = (0x55, 0xff, 0xff), (0xff, 0xff, 0xff)

program, out = sys.argv[1], sys.argv[2]
session = XSession(out)
check = session.check
EXPORT_TITLE = 'Export to QML \u2014 Select Output Directory'
EXPORT_LINE = 5


def write_png(path, width, height, rgb):
    row = b'\0' + bytes(rgb) * width
    body = zlib.compress(row * height, 9)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                           + chunk(b'IDAT', body) + chunk(b'IEND', b''))


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)


def previews():
    """The temporary folders holding a preview."""
    return [d for d in os.listdir(temporary) if os.path.isfile(os.path.join(temporary, d, 'Preview.qml'))]


def clear(folder):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)


def start():
    process = session.start(program, log_name='orvex.log', extra_env={'TMPDIR': temporary})
    check(bool(session.main_window()), 'the main window maps at %s' % (session.origin,))
    check(session.wait_welcome(), 'the welcome page shows')
    return process


def quit(process):
    session.click(600, 300)
    session.key('ctrl+q')
    try:
        return process.wait(30)
    except subprocess.TimeoutExpired:
        return None


def new_project():
    before = session.projects()
    session.click_in_window(*ADD_PROJECT)
    made = wait_for(lambda: [p for p in session.projects() if p not in before])
    check(bool(made), 'a new project %s' % made)
    check(session.wait_design(), 'the new project shows')


def handled():
    """A round trip through the program's input: the main menu opens and
    closes again, so every tap and key before it has been handled."""
    window, _, _ = open_popup(session, session.origin[0] + MAIN_MENU_BUTTON[0],
                              session.origin[1] + MAIN_MENU_BUTTON[1], min_lines=1)
    if not window:
        return False
    session.key('Escape')
    return bool(wait_for(lambda: window not in session.windows(''), 30))


def history():
    project = os.path.join(session.project_folder(), session.projects()[0])
    with sqlite3.connect('file:%s?mode=ro' % project, uri=True, timeout=10) as db:
        return [row[0] for row in db.execute('SELECT description FROM history ORDER BY id')]


def draw(key, corners):
    """Creates an object with the canvas tool of the key by a drag between
    the corners; True once the creation is in the history."""
    (x0, y0), (x1, y1) = corners
    for attempt in range(3):
        created = len([row for row in history() if row.startswith("Create '")])
        # The tool's key needs the canvas's focus; the program takes the
        # click, the key and the drag in order. The drag is made of moves
        # that xdotool waits for and paces, as a hand makes them.
        session.click(*EMPTY_SPOT)
        session.key(key)
        moves = ['mousemove', '--sync', str(x0), str(y0), 'mousedown', '1']
        for step in range(1, 6):
            moves += ['sleep', '0.05', 'mousemove', '--sync', str(x0 + (x1 - x0) * step // 5),
                      str(y0 + (y1 - y0) * step // 5)]
        session.xdotool(*moves, 'sleep', '0.1', 'mouseup', '1')
        if wait_for(lambda: len([row for row in history() if row.startswith("Create '")]) > created, 60):
            return True
        session.key('Escape')
    return False


def near(colour, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def preview(name, expected):
    """Preview QML from the tool bar: the dialog's window, its geometry and
    the colours at the expected points (relative to the dialog), read with
    the pointer away once they show or the time is up; (None, None, None)
    when no dialog opened."""
    known = set(session.windows('^QML Preview$'))
    session.click_in_window(*PREVIEW_BUTTON)
    found = wait_for(lambda: [w for w in session.windows('^QML Preview$') if w not in known], 60)
    if not found:
        return None, None, None
    session.xdotool('mousemove', '1900', '1070')
    geometry = session.geometry(found[0])
    x, y, w, h = geometry
    # Under load the view may map before it is drawn.
    colours = []

    def shown():
        frame = session.frame()
        colours[:] = [frame.at(x + px, y + py) for (px, py), _ in expected]
        return all(near(colour, want) for colour, (_, want) in zip(colours, expected))
    wait_for(shown, 30)
    session.save(name, None, x, y, w, h)
    return found[0], geometry, colours


def close_preview(window):
    x, y, w, h = session.geometry(window)
    session.click(x + 5, y + 5)
    session.key('Escape')
    closed = wait_for(lambda: window not in session.windows('^QML Preview$'), 30)
    return bool(closed) and bool(wait_for(lambda: not previews(), 30))


def export_dialog():
    # Under load a menu may miss the click that should trigger its entry:
    # close what is open and try again.
    known = len(session.windows(''))
    for attempt in range(3):
        if main_menu(session, EXPORT_LINE) and wait_for(lambda: session.windows(EXPORT_TITLE), 30):
            return True
        session.key('Escape')
        session.key('Escape')
        wait_for(lambda: len(session.windows('')) <= known, 30)
    return False


work = tempfile.mkdtemp()
target = os.path.join(work, 'export')
pictures = os.path.join(work, 'pictures')
temporary = os.path.join(work, 'tmp')
for folder in (target, pictures, temporary):
    os.makedirs(folder)
write_png(os.path.join(pictures, 'screen.png'), 37, 81, (0x33, 0x66, 0xcc))
# The usage-data question of a first start is answered already.
config = session.env.get('XDG_CONFIG_HOME', os.path.join(session.env['HOME'], '.config'))
os.makedirs(os.path.join(config, 'Tarnwick'), exist_ok=True)
with open(os.path.join(config, 'Tarnwick', 'ZIZIdozivez.ini'), 'a') as ini:
    ini.write('[WelcomePage]\nTelemetryPromptAnswered=true\n')
try:
    orvex = start()
    new_project()

    # An empty page has nothing to preview.
    known = set(session.windows(''))
    session.click_in_window(*PREVIEW_BUTTON)
    check(handled(), 'the main menu opens and closes after the tap on Preview')
    check(set(session.windows('')) == known, 'Preview of an empty page opens nothing')
    check(not previews(), 'and leaves no temporary folder: %s' % previews())

    # Something to export: a picture.
    check(import_assets(session, pictures, ['screen.png']), 'File > Import Assets takes screen.png')

    # Export into a chosen folder, which is remembered.
    check(bool(export_dialog()), '"Export to QML..." opens the folder dialog')
    session.save('export-dialog.png')
    check(choose_in_file_dialog(session, EXPORT_TITLE, target), 'the dialog takes %s' % target)
    check(wait_for(lambda: any(f.endswith('.qml') for f in files_under(target)), 60),
          'the export writes QML: %s' % files_under(target))
    check(quit(orvex) == 0, 'Ctrl+Q quits with 0')

    # After a restart the dialog opens in that folder: Return takes it as is.
    clear(target)
    orvex = start()
    # The first card's preview is the project last edited; a tap opens it.
    session.click_in_window(478, 210)
    check(session.wait_design(), 'the project opens')
    session.save('restarted.png')
    check(bool(export_dialog()), 'the folder dialog opens after a restart')
    check(bool(session.wait_drawn((session.windows(EXPORT_TITLE) or ['0'])[0])), 'the folder dialog shows')
    session.key('Return')
    check(wait_for(lambda: not session.windows(EXPORT_TITLE), 60), 'Return closes it')
    check(wait_for(lambda: any(f.endswith('.qml') for f in files_under(target)), 60),
          'the remembered folder gets the export: %s' % files_under(target))

    # Cancel writes nothing.
    clear(target)
    check(bool(export_dialog()), 'the folder dialog opens again')
    check(bool(session.wait_drawn((session.windows(EXPORT_TITLE) or ['0'])[0])), 'the folder dialog shows')
    session.key('Escape')
    check(wait_for(lambda: not session.windows(EXPORT_TITLE), 60), 'Escape cancels it')
    check(handled(), 'the main menu opens and closes after the cancel')
    check(files_under(target) == [], 'cancel writes nothing: %s' % files_under(target))

    # A folder nothing can be made in (even root cannot make folders in /proc).
    if os.geteuid() == 0:
        locked = '/proc'
    else:
        locked = os.path.join(work, 'locked')
        os.makedirs(locked)
        os.chmod(locked, 0o555)
    check(bool(export_dialog()), 'the folder dialog opens for %s' % locked)
    check(choose_in_file_dialog(session, EXPORT_TITLE, locked), 'the dialog takes %s' % locked)
    warning = wait_for(lambda: session.windows('^Export to QML$'), 60)
    check(bool(warning), 'a warning titled "Export to QML"')
    if warning:
        x, y, w, h = session.wait_drawn(warning[0]) or session.geometry(warning[0])
        session.save('export-warning.png', x=x, y=y, width=w, height=h)
        check(w >= 200 and len(text_lines(session.frame(), x + 50, x + w - 10, y + 10, y + h - 40)) >= 1,
              'the warning shows its text (%d x %d)' % (w, h))
        session.key('Return')
        check(wait_for(lambda: not session.windows('^Export to QML$'), 60), 'Return closes the warning')

    # Content for the preview, drawn with the canvas tools in a taller
    # window: a rectangle, then a frame of 375 x 812 holding a rectangle.
    window = session.main_window()
    session.xdotool('windowmove', window, '0', '0')
    session.xdotool('windowsize', window, str(TALL[0]), str(TALL[1]))
    check(wait_for(lambda: session.geometry(window) == (0, 0) + TALL, 30), 'the main window is made taller')
    session.origin = (0, 0)
    check(draw('r', FIRST), 'R and a drag create a rectangle')
    check(draw('f', FRAME), 'F and a drag create a frame')
    check(draw('r', CHILD), 'R and a drag inside the frame create its child')
    session.save('content.png')

    # The child is selected: the preview shows the whole frame at its size.
    dialog, geometry, colours = preview('preview-frame.png', [((100, 140), CYAN), ((300, 600), WHITE)])
    check(bool(dialog), 'Preview QML with the child selected opens "QML Preview"')
    if dialog:
        check(geometry[2:] == (375, 812), 'the frame\'s size, 375 x 812: %d x %d' % geometry[2:])
        check(near(colours[0], CYAN) and near(colours[1], WHITE),
              'the frame\'s child %s and its fill %s' % tuple(colours))
        check(close_preview(dialog), 'Escape closes the preview and deletes its folder: %s' % previews())

    # Nothing selected: the page's first object.
    session.click(*EMPTY_SPOT)
    dialog, geometry, colours = preview('preview-first.png', [((120, 60), CYAN)])
    check(bool(dialog), 'Preview QML with nothing selected opens "QML Preview"')
    if dialog:
        check(geometry[2:] == (240, 120) and near(colours[0], CYAN),
              'the first rectangle, 240 x 120: %d x %d, %s' % (geometry[2:] + tuple(colours)))
        check(close_preview(dialog), 'the preview closes and its folder goes: %s' % previews())

    # A root of no height on a new page opens at 800 x 600.
    session.click_in_window(*NEW_PAGE)
    check(draw('r', FLAT), 'a drag along a line creates a rectangle of no height on a new page')
    dialog, geometry, colours = preview('preview-flat.png', [])
    check(bool(dialog), 'Preview QML of it opens "QML Preview"')
    if dialog:
        check(geometry[2:] == (800, 600), 'at 800 x 600: %d x %d' % geometry[2:])
        check(close_preview(dialog), 'the preview closes and its folder goes: %s' % previews())

    check(quit(orvex) == 0, 'Ctrl+Q quits with 0')
finally:
    session.close()
    if os.path.isdir(os.path.join(work, 'locked')):
        os.chmod(os.path.join(work, 'locked'), 0o755)
    shutil.rmtree(work, ignore_errors=True)

sys.exit(session.finish())
