#!/usr/bin/env python3
# "Export to QML..." and "Preview QML" tried in the whole program as a user
# would: orvex under an Xvfb of its own, driven with xdotool. The export's
# folder dialog opens in the remembered folder, also after a restart; cancel
# writes nothing; a folder that cannot be written warns "Export to QML". The
# preview of an empty page shows nothing and leaves no folder. Run by CTest inside
# the build environment, or by hand:
# tools/env python3 tools/check-qml-export.py build/bin/orvex OUT_DIR
import os, shutil, struct, subprocess, sys, tempfile, time, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (ADD_PROJECT, PREVIEW_BUTTON, XSession, choose_in_file_dialog, import_assets,  # noqa: E402
                      main_menu, text_lines, wait_for)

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
    time.sleep(3)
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
    time.sleep(2)


def export_dialog():
    # Under load a menu may miss the click that should trigger its entry:
    # close what is open and try again.
    for attempt in range(3):
        if main_menu(session, EXPORT_LINE) and wait_for(lambda: session.windows(EXPORT_TITLE), 30):
            return True
        session.key('Escape')
        session.key('Escape')
        time.sleep(1)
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
    time.sleep(3)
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
    time.sleep(3)
    session.save('restarted.png')
    check(bool(export_dialog()), 'the folder dialog opens after a restart')
    time.sleep(1)
    session.key('Return')
    check(wait_for(lambda: not session.windows(EXPORT_TITLE), 60), 'Return closes it')
    check(wait_for(lambda: any(f.endswith('.qml') for f in files_under(target)), 60),
          'the remembered folder gets the export: %s' % files_under(target))

    # Cancel writes nothing.
    clear(target)
    check(bool(export_dialog()), 'the folder dialog opens again')
    time.sleep(1)
    session.key('Escape')
    check(wait_for(lambda: not session.windows(EXPORT_TITLE), 60), 'Escape cancels it')
    time.sleep(2)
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
        time.sleep(1)
        x, y, w, h = session.geometry(warning[0])
        session.save('export-warning.png', x=x, y=y, width=w, height=h)
        check(w >= 200 and len(text_lines(session.frame(), x + 50, x + w - 10, y + 10, y + h - 40)) >= 1,
              'the warning shows its text (%d x %d)' % (w, h))
        session.key('Return')
        check(wait_for(lambda: not session.windows('^Export to QML$'), 60), 'Return closes the warning')

    check(quit(orvex) == 0, 'Ctrl+Q quits with 0')
finally:
    session.close()
    if os.path.isdir(os.path.join(work, 'locked')):
        os.chmod(os.path.join(work, 'locked'), 0o755)
    shutil.rmtree(work, ignore_errors=True)

sys.exit(session.finish())
