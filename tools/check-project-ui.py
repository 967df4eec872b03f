#!/usr/bin/env python3
# The check behind tools/check-project-ui, also run by CTest inside the build
# environment: check-project-ui.py ORVEX_PROGRAM OUT_DIR
import os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, wait_for  # noqa: E402

program, out = sys.argv[1], sys.argv[2]
session = XSession(out)
check, xdotool, projects = session.check, session.xdotool, session.projects
Frame = session.frame

# Design theme tokens.
BACKGROUND_DEFAULT = (0x26, 0x26, 0x26)
FOREGROUND_MUTED = (0x36, 0x36, 0x36)
STROKE_STRONG = (0x66, 0x66, 0x66)
DANGER_DEFAULT = (0xdf, 0x49, 0x49)
TEXT_DEFAULT = (0xf2, 0xf2, 0xf2)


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
    orvex = session.start(program, log_name='orvex.log')
    found = wait_for(session.windows, 60)
    check(bool(found), 'the main window maps')
    window = found[0]
    geometry = xdotool('getwindowgeometry', window)
    width, height = [int(v) for v in geometry.split('Geometry:')[1].split()[0].split('x')]

    # Welcome mode: the strip across the top, home checked, add at the left.
    check(session.wait_welcome(), 'the welcome page shows')
    frame = Frame()
    session.save('strip-welcome.png', frame, width=width, height=height)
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
    # The pointer off the strip: its hover look goes.
    xdotool('mousemove', str(width // 2), str(height // 2))
    wait_for(lambda: (lambda used: used and 44 <= used[0] < 60 and used[-1] < 250)(strip_pixels(Frame(), 40, width)))
    frame = Frame()
    session.save('strip-design.png', frame, width=width, height=height)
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

    # Focused: a stroke_strong border and a blinking 17 px cursor.
    field = (0, 260, toolbar_bottom, toolbar_bottom + 60)
    border = []
    cursor = []

    def look():
        f = Frame()
        border[:] = [r for r in vertical_runs(f, STROKE_STRONG, *field) if r[2] >= 10]
        cursor[:] = [r for r in vertical_runs(f, TEXT_DEFAULT, *field) if r[2] == 17]
        return border and cursor
    check(wait_for(look, 30), 'focused field: stroke_strong border %s, 17 px cursor %s' % (border[:2], cursor[:1]))
    if cursor:
        neighbours = [r for r in vertical_runs(Frame(), TEXT_DEFAULT, cursor[0][0] - 1, cursor[0][0] + 2, *field[2:])
                      if r[0] != cursor[0][0] and r[2] >= 17]
        check(not neighbours, 'cursor 1 px wide at x %d' % cursor[0][0])
    session.save('name-focused.png', width=width, height=height)

    # Another file's stem: the border turns notification_danger_default and
    # Return keeps editing; Escape brings the name back.
    xdotool('key', 'ctrl+a')
    taken = before[0][:-len('.orvex')] if before else 'x'
    xdotool('type', '--delay', '30', taken)
    check(wait_for(lambda: any(r[2] >= 10 for r in vertical_runs(Frame(), DANGER_DEFAULT, *field)), 30),
          'another file\'s stem turns the border notification_danger_default')
    session.save('name-taken.png', width=width, height=height)
    # A letter typed after Return still lands in the field: the name is free
    # then, and the border of a field in edit comes back.
    xdotool('key', 'Return')
    xdotool('type', 'x')
    check(wait_for(lambda: any(r[2] >= 10 for r in vertical_runs(Frame(), STROKE_STRONG, *field)), 30),
          'Return keeps editing')
    xdotool('key', 'Escape')
    check(wait_for(lambda: not any(r[2] >= 10 for r in vertical_runs(Frame(), STROKE_STRONG, *field))
                   and not any(r[2] >= 10 for r in vertical_runs(Frame(), DANGER_DEFAULT, *field)), 30),
          'Escape leaves the field without a border')

    # A new name, then home: the file is renamed once the project is left.
    xdotool('mousemove', '150', str(name_y), 'click', '1')
    check(wait_for(look, 30), 'the field takes a new name')
    xdotool('key', 'ctrl+a')
    xdotool('type', '--delay', '30', 'Renamed')
    xdotool('key', 'Return')
    # Return ends the edit: the field's border goes.
    check(wait_for(lambda: not any(r[2] >= 10 for r in vertical_runs(Frame(), STROKE_STRONG, *field)), 30),
          'Return ends the edit')
    check('Untitled.orvex' in projects(), 'renaming the open project keeps its file for now')
    xdotool('mousemove', '24', '16', 'click', '1')
    check(wait_for(lambda: 'Renamed.orvex' in projects() and 'Untitled.orvex' not in projects()),
          'home renames the file: %s' % projects())
    check(wait_for(lambda: Frame().at(14, 16) == FOREGROUND_MUTED), 'home checked again')
    xdotool('mousemove', str(width // 2), str(height // 2))
    wait_for(lambda: (lambda used: used and used[0] < 60 and used[-1] > 90)(strip_pixels(Frame(), 40, width)))
    frame = Frame()
    session.save('strip-home.png', frame, width=width, height=height)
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
    session.close()

sys.exit(session.finish())
