#!/usr/bin/env python3
"""Makes the interface fonts of the module ZizIdozivez.Fonts and its
FontInterface.qml.

Run inside the build root from the repository root (tools/env python3
tools/generate/fonts/makefonts.py). With --check it writes nothing and fails
when a committed file differs from what it would write.

- InterVariableFont.ttf: Debian's fonts-inter-variable (Inter 4.1, axes wght
  100-900 and opsz), family "Inter Variable" renamed to "Inter". It has no
  slnt axis; nothing drives one.
- Inconsolata-VariableFont_wdth,wght.ttf and Cairo-VariableFont_slnt,wght.ttf:
  the latin "standard" subsets of @fontsource-variable/inconsolata and
  @fontsource-variable/cairo. Variable subsets do not merge, so both cover
  Latin only.
- TitilliumWeb-SemiBold.ttf: @fontsource/titillium-web, weight 600, latin and
  latin-ext merged; its family "Titillium Web SemiBold" becomes "Titillium
  Web" with weight 600.
- src/plugins/coreplugin/fonts/TitilliumWeb-Regular.ttf: the same package's
  weight 400, latin and latin-ext merged, family "Titillium Web" Regular
  (the Core's application font).
- ControlIconFont.ttf, family "Control Icon Font": one glyph per name of the
  glyph list, taken from the Tabler icon font (@tabler/icons-webfont, MIT) as
  tools/generate/fonts/iconmap.txt assigns it; the set's licence is copied
  beside it as ControlIconFont-LICENSE.txt.

The npm packages come from tools/generate/fonts/package-lock.json
(tools/setup installs them into .deps/fonts).
"""
import io
import os
import sys

import fontTools
from fontTools.fontBuilder import FontBuilder
from fontTools.merge import Merger
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

PINNED = {
    "fonttools": "4.",
    "@fontsource-variable/inconsolata": "5.3.0",
    "@fontsource-variable/cairo": "5.3.0",
    "@fontsource/titillium-web": "5.3.0",
    "@tabler/icons-webfont": "3.49.0",
}

ROOT = os.getcwd()
GLYPH_LIST = "src/libs/uicomponents/icons/iconfontglyphs.txt"
ICON_MAP = "tools/generate/fonts/iconmap.txt"
TABLER = "@tabler/icons-webfont"
OUT = "src/libs/qmlcontrols/fonts"
CORE_FONT = "src/plugins/coreplugin/fonts/TitilliumWeb-Regular.ttf"
NPM = ".deps/fonts/node_modules"
INTER = "/usr/share/fonts/truetype/inter-vf/InterVariable.ttf"
SKIPPED = (0x9C, 0xAD)
UNITS = 1024


def glyph_names():
    with open(os.path.join(ROOT, GLYPH_LIST)) as f:
        names = [line.strip() for line in f if line.strip()]
    points = []
    code = 0x21
    for _ in names:
        while code in SKIPPED:
            code += 1
        points.append(code)
        code += 1
    if len(names) != 408 or points[-1] != 0x1BA:
        sys.exit("the glyph list must hold 408 names from U+0021 to U+01BA")
    return list(zip(names, points))


def set_names(font, family, subfamily="Regular", typographic=None):
    name = font["name"]
    full = family if subfamily == "Regular" else f"{family} {subfamily}"
    for record in list(name.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17):
            name.removeNames(nameID=record.nameID)
    name.setName(family, 1, 3, 1, 0x409)
    name.setName(subfamily, 2, 3, 1, 0x409)
    name.setName(f"{full};Orvex", 3, 3, 1, 0x409)
    name.setName(full, 4, 3, 1, 0x409)
    name.setName(full.replace(" ", ""), 6, 3, 1, 0x409)
    if typographic:
        name.setName(typographic[0], 16, 3, 1, 0x409)
        name.setName(typographic[1], 17, 3, 1, 0x409)


def to_bytes(font):
    # Fixed timestamps, so that a check run gives the same bytes.
    font.recalcTimestamp = False
    stream = io.BytesIO()
    font.save(stream)
    return stream.getvalue()


def woff2(package, file):
    path = os.path.join(ROOT, NPM, package, "files", file)
    if not os.path.exists(path):
        sys.exit(f"missing {path}: run tools/setup")
    font = TTFont(path, recalcTimestamp=False)
    font.flavor = None
    return font


def inter():
    font = TTFont(INTER, recalcTimestamp=False)
    axes = [a.axisTag for a in font["fvar"].axes]
    if "wght" not in axes:
        sys.exit("the Inter font has no wght axis")
    set_names(font, "Inter")
    return to_bytes(font)


def inconsolata():
    font = woff2("@fontsource-variable/inconsolata", "inconsolata-latin-standard-normal.woff2")
    set_names(font, "Inconsolata")
    return to_bytes(font)


def cairo():
    font = woff2("@fontsource-variable/cairo", "cairo-latin-standard-normal.woff2")
    set_names(font, "Cairo")
    return to_bytes(font)


def titillium(weight=600):
    parts = []
    for subset in ("latin", "latin-ext"):
        font = woff2("@fontsource/titillium-web", f"titillium-web-{subset}-{weight}-normal.woff2")
        stream = io.BytesIO()
        font.save(stream)
        stream.seek(0)
        parts.append(stream)
    merged = Merger().merge(parts)
    if weight == 600:
        # One family with weight 600, so it loads as "Titillium Web" SemiBold.
        set_names(merged, "Titillium Web", "SemiBold", ("Titillium Web", "SemiBold"))
    else:
        set_names(merged, "Titillium Web")
    merged["OS/2"].usWeightClass = weight
    merged["head"].created = merged["head"].modified = 0x7A000000
    return to_bytes(merged)


def icon_map(glyphs):
    """The set glyph and style of every icon name, in the glyph list's order."""
    entries = []
    with open(os.path.join(ROOT, ICON_MAP)) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if len(fields) not in (2, 3) or (len(fields) == 3 and fields[2] != "filled"):
                sys.exit(f"{ICON_MAP}: bad line: {line.strip()}")
            entries.append((fields[0], fields[1], len(fields) == 3))
    if [name for name, _, _ in entries] != [name for name, _ in glyphs]:
        sys.exit(f"{ICON_MAP} must list the names of the glyph list, in its order")
    return entries


def tabler(style):
    file = "tabler-icons-filled.ttf" if style else "tabler-icons.ttf"
    path = os.path.join(ROOT, NPM, TABLER, "dist", "fonts", file)
    if not os.path.exists(path):
        sys.exit(f"missing {path}: run tools/setup")
    font = TTFont(path, recalcTimestamp=False)
    return font, set(font.getBestCmap().values())


def copy_glyph(source, name):
    # The set draws on 1000 units from -100 to 900; ours spans 1024 units
    # from -128 to 896.
    scale = UNITS / source["head"].unitsPerEm
    pen = TTGlyphPen(None)
    source.getGlyphSet()[name].draw(TransformPen(pen, (scale, 0, 0, scale, 0, -128 - scale * -100)))
    return pen.glyph()


def icon_font(glyphs):
    names = [name for name, _ in glyphs]
    sets = {False: tabler(False), True: tabler(True)}
    order = [".notdef"] + names
    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({point: name for name, point in glyphs})
    outlines = {".notdef": TTGlyphPen(None).glyph()}
    for name, source, filled in icon_map(glyphs):
        font, known = sets[filled]
        if source not in known:
            sys.exit(f"the icon set has no {'filled ' if filled else ''}glyph {source} (for {name})")
        outlines[name] = copy_glyph(font, source)
    builder.setupGlyf(outlines)
    builder.setupHorizontalMetrics({name: (UNITS, 0) for name in order})
    builder.setupHorizontalHeader(ascent=896, descent=-128)
    builder.setupNameTable({"familyName": "Control Icon Font", "styleName": "Regular",
                            "uniqueFontIdentifier": "Control Icon Font;Orvex",
                            "fullName": "Control Icon Font", "psName": "ControlIconFont",
                            "version": "Version 1.0"})
    builder.setupOS2(sTypoAscender=896, sTypoDescender=-128, usWinAscent=896, usWinDescent=128)
    builder.setupPost(keepGlyphNames=True)
    builder.font["head"].created = builder.font["head"].modified = 0x7A000000
    return to_bytes(builder.font)


def font_interface(glyphs):
    lines = [
        "// Made by tools/generate/fonts/makefonts.py from the glyph list; do not edit.",
        "pragma Singleton",
        "",
        "import QtQuick",
        "",
        "// The interface fonts, loaded from beside this file, and the one-character",
        "// text of every glyph of the icon font.",
        "QtObject {",
        "    component Inconsolata: FontLoader {",
        '        source: Qt.resolvedUrl("Inconsolata-VariableFont_wdth,wght.ttf")',
        "    }",
        "    component InterFont: FontLoader {",
        '        source: Qt.resolvedUrl("InterVariableFont.ttf")',
        "    }",
        "    component TitilliumSB: FontLoader {",
        '        source: Qt.resolvedUrl("TitilliumWeb-SemiBold.ttf")',
        "    }",
        "    component TitilliumVF: FontLoader {",
        '        source: Qt.resolvedUrl("Cairo-VariableFont_slnt,wght.ttf")',
        "    }",
        "    component IconFont: FontLoader {",
        '        source: Qt.resolvedUrl("ControlIconFont.ttf")',
        "    }",
        "    component Icons: QtObject {",
    ]
    for name, point in glyphs:
        lines.append(f'        readonly property string {name}: "\\u{point:04x}"')
    lines += [
        "    }",
        "",
        "    property Inconsolata inconsolata: Inconsolata {}",
        "    property InterFont interFont: InterFont {}",
        "    property TitilliumSB titilliumSemiBold: TitilliumSB {}",
        "    property TitilliumVF titilliumVF: TitilliumVF {}",
        "    property IconFont iconFont: IconFont {}",
        "    property Icons icons: Icons {}",
        "}",
        "",
    ]
    return "\n".join(lines).encode()


def check_versions():
    if not fontTools.version.startswith(PINNED["fonttools"]):
        sys.exit(f"fontTools {fontTools.version} is not the pinned {PINNED['fonttools']}x")
    import json
    for package, version in PINNED.items():
        if package == "fonttools":
            continue
        manifest = os.path.join(ROOT, NPM, package, "package.json")
        if not os.path.exists(manifest):
            sys.exit(f"missing {manifest}: run tools/setup")
        with open(manifest) as f:
            found = json.load(f)["version"]
        if found != version:
            sys.exit(f"{package} is {found}, not the pinned {version}")


def main():
    check = "--check" in sys.argv[1:]
    check_versions()
    glyphs = glyph_names()
    outputs = {
        os.path.join(OUT, "FontInterface.qml"): font_interface(glyphs),
        os.path.join(OUT, "ControlIconFont.ttf"): icon_font(glyphs),
        os.path.join(OUT, "InterVariableFont.ttf"): inter(),
        os.path.join(OUT, "Inconsolata-VariableFont_wdth,wght.ttf"): inconsolata(),
        os.path.join(OUT, "TitilliumWeb-SemiBold.ttf"): titillium(),
        os.path.join(OUT, "Cairo-VariableFont_slnt,wght.ttf"): cairo(),
        os.path.join(OUT, "ControlIconFont-LICENSE.txt"): open(os.path.join(ROOT, NPM, TABLER, "LICENSE"), "rb").read(),
        CORE_FONT: titillium(400),
    }
    stale = []
    for file, data in outputs.items():
        path = os.path.join(ROOT, file)
        current = open(path, "rb").read() if os.path.exists(path) else None
        if current == data:
            continue
        if check:
            stale.append(file)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote", path)
    if stale:
        sys.exit("out of date: " + ", ".join(stale) + " (run tools/generate/fonts/makefonts.py)")


if __name__ == "__main__":
    main()
