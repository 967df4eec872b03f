#!/usr/bin/env python3
# "Import Assets" tried in the whole program as a user would: orvex under an
# Xvfb of its own, a new project, the main menu's File > Import Assets, the
# file dialog given a PNG, a JPEG, an SVG and a WebP; the project file is
# read afterwards with sqlite3, then again after Ctrl+Z. Run by CTest inside
# the build environment, or by hand:
# tools/env python3 tools/check-assets-import.py build/bin/orvex OUT_DIR
import hashlib, os, shutil, sqlite3, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import ADD_PROJECT, XSession, choose_in_file_dialog, main_menu, wait_for  # noqa: E402

program, out = sys.argv[1], sys.argv[2]
session = XSession(out)
check = session.check

# The raster files are written by Qt's own image writers through the qml
# runtime, so the import meets what other programs write.
WRITER = '''import QtQuick
Window {
    width: 40; height: 30; visible: true
    Rectangle {
        id: picture
        anchors.fill: parent; color: "#3366cc"
        Rectangle { x: 5; y: 5; width: 10; height: 10; color: "#ffcc00" }
    }
    Timer {
        running: true; interval: 50
        onTriggered: picture.grabToImage(function(result) {
            const folder = Qt.application.arguments[Qt.application.arguments.length - 1]
            for (const name of ["logo.png", "photo.jpg", "pic.webp"])
                if (!result.saveToFile(folder + "/" + name))
                    console.error("cannot write " + name)
            Qt.quit()
        })
    }
}
'''
SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect width="24" height="16" fill="#c33"/></svg>\n'
EXPECTED = {'logo': ('image', 'png', 'logo.png'), 'photo': ('image', 'jpeg', 'photo.jpg'),
            'icon': ('image', 'svg+xml', 'icon.svg'), 'pic': ('image', 'webp', 'pic.webp')}


def write_files(folder):
    script = os.path.join(folder, 'writer.qml')
    open(script, 'w').write(WRITER)
    subprocess.run([shutil.which('qml6') or 'qml', script, '--', folder],
                   env=dict(os.environ, QT_QPA_PLATFORM='offscreen'), timeout=60, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.remove(script)
    open(os.path.join(folder, 'icon.svg'), 'wb').write(SVG)
    return {name: open(os.path.join(folder, file), 'rb').read() for name, (_, _, file) in EXPECTED.items()}


def query(path, sql):
    with sqlite3.connect('file:%s?mode=ro' % path, uri=True) as db:
        return db.execute(sql).fetchall()


files = tempfile.mkdtemp()
try:
    contents = write_files(files)
    check(len(contents) == 4 and all(contents.values()), 'wrote logo.png, photo.jpg, icon.svg, pic.webp')

    orvex = session.start(program, log_name='orvex.log')
    check(bool(wait_for(session.windows, 60)), 'the main window maps')
    check(session.wait_welcome(), 'the welcome page shows')
    # The strip's add button makes "Untitled" and opens it.
    session.click(*ADD_PROJECT)
    check(wait_for(lambda: 'Untitled.orvex' in session.projects()), 'a new project Untitled.orvex')
    project = os.path.join(session.project_folder(), 'Untitled.orvex')
    check(session.wait_design(), 'the new project shows')
    history_before = query(project, 'SELECT id FROM history')

    # File is the main menu's seventh entry, "Import Assets" the second of File.
    check(main_menu(session, 6, 1), 'File > Import Assets')
    dialog = wait_for(lambda: session.windows('Add Assets'), 60)
    check(bool(dialog), 'the file dialog opens')
    check(len(session.windows('')) == 3, 'no menu stays open over the dialog (root, main window, dialog)')
    if dialog:
        session.wait_drawn(dialog[0])
    session.save('file-dialog.png')
    check(choose_in_file_dialog(session, 'Add Assets', files, ['logo.png', 'photo.jpg', 'icon.svg', 'pic.webp']),
          'the dialog takes the four files and closes')

    def assets():
        return query(project, 'SELECT a.display_name, a.mime_type, a.mime_subtype, c.hash '
                              'FROM asset a JOIN asset_content c ON c.id = a.content_id ORDER BY a.display_name')
    rows = wait_for(lambda: len(assets()) == 4 and assets(), 60) or assets()
    check(sorted(r[0] for r in rows) == sorted(EXPECTED), 'four assets named logo, photo, icon, pic: %s'
          % [r[0] for r in rows])
    for name, mime_type, subtype, digest in rows:
        if name in EXPECTED:
            check((mime_type, subtype) == EXPECTED[name][:2], '%s stored as %s/%s' % (name, mime_type, subtype))
            check(bytes(digest) == hashlib.sha256(contents[name]).digest(), '%s content hash is its SHA-256' % name)
    history = query(project, 'SELECT description FROM history WHERE id NOT IN (%s)'
                    % ','.join(str(r[0]) for r in history_before) if history_before else
                    'SELECT description FROM history')
    check(history == [('Import assets',)], 'one history row "Import assets": %s' % history)
    session.save('imported.png')

    # Undo in the main window drops the asset rows but keeps the content.
    session.xdotool('mousemove', '600', '300', 'click', '1')
    session.key('ctrl+z')
    check(wait_for(lambda: not query(project, 'SELECT id FROM asset'), 60), 'Ctrl+Z drops the asset rows')
    check(len(query(project, 'SELECT id FROM asset_content')) == 4, 'Ctrl+Z keeps the four contents')

    session.key('ctrl+q')
    try:
        code = orvex.wait(30)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, 'Ctrl+Q quits with 0 (got %s)' % code)
finally:
    session.close()
    shutil.rmtree(files, ignore_errors=True)

sys.exit(session.finish())
