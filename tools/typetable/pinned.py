"""Ids that stored projects and the program's code rely on.

The generator checks every one of them and stops when Qt's data would move
one; adjustments.py then has to keep it.
"""

COUNTS = {'modules': 17, 'types': 613, 'declarations': 2454, 'first_block': 2227, 'enumerators': 3121}

MODULES = [
    'QML', 'QtQml', 'QtQml.Models', 'QtQml.WorkerScript', 'QtQml.StateMachine',
    'QtQml.XmlListModel', 'QtQml.DesignSupport', 'QtQuick', 'QtQuick.Timeline',
    'QtQuick.Timeline.BlendTrees', 'QtQuick.VectorImage', 'QtQuick.Templates',
    'QtQuick.Shapes', 'QtQuick.Shapes.DesignHelpers', 'QtQuick.Layouts', 'QtQuick.Effects',
    'QtQuick.Controls.Basic',
]

MODULE_TYPE_COUNTS = [37, 7, 31, 1, 12, 3, 5, 297, 4, 3, 4, 95, 18, 6, 15, 3, 72]

TRAIT_COUNTS = {0x1: 355, 0x2: 24, 0x3: 23, 0x12: 194, 0x21: 4, 0x41: 8, 0x0: 5}

# The trait bits, by the names the program tests them under: a type's kind is
# in its low bits, the flags above them.
TYPE_TRAITS = {'KindMask': 0xF, 'Namespace': 0x0, 'Object': 0x1, 'Value': 0x2, 'List': 0x3,
               'Enumeration': 0x10, 'CustomParser': 0x20, 'Singleton': 0x40}
DECLARATION_TRAITS = {'ReadOnly': 0x1, 'Pointer': 0x2, 'List': 0x4, 'Final': 0x8, 'Required': 0x10,
                      'Constant': 0x20}

# type id: (name, module id or None, prototype id or None, default property or None)
TYPES = {
    1: ('AbstractButton', 12, 86, None),
    3: ('AbstractButton.Display', None, None, None),
    32: ('Application', None, None, None),
    56: ('Canvas', 8, 204, 747),
    76: ('Component', 1, None, None),
    80: ('ConicalGradient', 13, 440, 631),
    86: ('Control', 12, 204, None),
    122: ('EllipseShape', 14, None, None),
    160: ('Gradient', 8, 374, 631),
    162: ('GradientStop', 8, 374, None),
    189: ('Image', 8, 193, None),
    193: ('ImageBase', 8, 204, None),
    204: ('Item', 8, 374, 747),
    208: ('Item.TransformOrigin', 8, None, None),
    231: ('LinearGradient', 13, 440, 631),
    330: ('color', None, None, None),
    370: ('list<double>', 1, None, None),
    374: ('QtObject', 1, 0, None),
    375: ('point', 1, None, None),
    396: ('Rectangle', 8, 204, None),
    397: ('RectangleShape', 14, None, None),
    398: ('RectangleShape.BorderMode', None, None, None),
    400: ('RegularPolygonShape', 14, None, None),
    433: ('Shape', 13, None, None),
    448: ('RadialGradient', 13, 440, 631),
    467: ('StarShape', 14, None, None),
    489: ('Text', 8, None, None),
    503: ('TextEdit', 8, None, None),
    511: ('TextInput', 8, None, None),
    558: ('rect', 1, None, None),
    562: ('size', 1, None, None),
    566: ('string', 1, None, None),
    568: ('url', 1, None, None),
    569: ('var', 1, None, None),
    590: ('StateMachine', 5, None, 2218),
    610: ('bool', 1, None, None),
    611: ('double', 1, None, None),
    612: ('int', 1, None, None),
    613: ('void', 1, None, None),
}

PROTOTYPE_CHAINS = {
    1: [86, 204, 374],
    396: [204, 374],
    397: [433, 204, 374],
    122: [433, 204, 374],
    400: [433, 204, 374],
    467: [433, 204, 374],
    189: [193, 204, 374],
}

# declaration id: (owner, name, property type or None, traits or None)
DECLARATIONS = {
    1: (1, 'action', 14, 0xA),
    173: (35, 'enabled', None, None),
    462: (122, 'fillColor', 330, None),
    695: (193, 'source', 568, None),
    719: (204, 'activeFocus', None, None),
    721: (204, 'anchors.alignWhenCentered', None, None),
    722: (204, 'anchors.baseline', None, None),
    723: (204, 'anchors.baselineOffset', None, None),
    724: (204, 'anchors.bottom', None, None),
    725: (204, 'anchors.bottomMargin', None, None),
    726: (204, 'anchors.centerIn', None, None),
    727: (204, 'anchors.fill', None, None),
    728: (204, 'anchors.horizontalCenter', None, None),
    729: (204, 'anchors.horizontalCenterOffset', None, None),
    730: (204, 'anchors.left', None, None),
    731: (204, 'anchors.leftMargin', None, None),
    732: (204, 'anchors.margins', None, None),
    733: (204, 'anchors.right', None, None),
    734: (204, 'anchors.rightMargin', None, None),
    735: (204, 'anchors.top', None, None),
    736: (204, 'anchors.topMargin', None, None),
    737: (204, 'anchors.verticalCenter', None, None),
    738: (204, 'anchors.verticalCenterOffset', None, None),
    742: (204, 'bottom', 391, None),
    745: (204, 'clip', 610, None),
    747: (204, 'data', 374, 0x5),
    748: (204, 'enabled', 610, None),
    751: (204, 'height', 611, None),
    752: (204, 'horizontalCenter', 391, None),
    753: (204, 'implicitHeight', 611, None),
    754: (204, 'implicitWidth', 611, None),
    766: (204, 'left', 391, None),
    771: (204, 'right', 391, None),
    772: (204, 'rotation', 611, None),
    773: (204, 'scale', 611, None),
    777: (204, 'top', 391, None),
    779: (204, 'transformOrigin', 208, None),
    782: (204, 'verticalCenter', 391, None),
    783: (204, 'visible', 610, None),
    785: (204, 'width', 611, None),
    786: (204, 'x', 611, None),
    787: (204, 'y', 611, None),
    788: (204, 'z', 611, None),
    1419: (397, 'fillColor', 330, None),
    1423: (397, 'radius', None, None),
    1443: (400, 'cornerRadius', None, None),
    1446: (400, 'fillColor', 330, None),
    1689: (467, 'cornerRadius', None, None),
    1692: (467, 'fillColor', 330, None),
    1780: (489, 'color', 330, None),
    1807: (489, 'horizontalAlignment', 491, None),
    1825: (489, 'text', 566, None),
    1829: (489, 'verticalAlignment', 498, None),
    1875: (503, 'color', 330, None),
    1904: (503, 'horizontalAlignment', 504, None),
    1929: (503, 'text', 566, None),
    1934: (503, 'verticalAlignment', 508, None),
    1977: (511, 'color', 330, None),
    2007: (511, 'horizontalAlignment', 514, None),
    2030: (511, 'text', 566, None),
    2033: (511, 'verticalAlignment', 517, None),
    2218: (590, 'children', None, None),
    2454: (32, 'version', None, None),
}

# An inherited run of the second block, in table order.
INHERITED_RUNS = {
    'WheelHandler': ['point', 'acceptedButtons', 'acceptedDevices', 'acceptedModifiers',
                     'acceptedPointerTypes'],
}

# The enumeration types whose enumerators the property editors offer, with
# their enumerator numbers.
ENUMERATIONS = [
    (3, 'AbstractButton.Display', [('IconOnly', 1), ('TextOnly', 2), ('TextBesideIcon', 3), ('TextUnderIcon', 4)]),
    (491, 'Text.HAlignment', [('AlignLeft', 173), ('AlignRight', 174), ('AlignHCenter', 175), ('AlignJustify', 1926)]),
    (498, 'Text.VAlignment', [('AlignTop', 176), ('AlignBottom', 177), ('AlignVCenter', 178)]),
    (496, 'Text.TextFormat', [('PlainText', 1941), ('RichText', 1942), ('MarkdownText', 1943), ('AutoText', 1944), ('StyledText', 1945)]),
    (495, 'Text.TextElideMode', [('ElideLeft', 1937), ('ElideRight', 1938), ('ElideMiddle', 1939), ('ElideNone', 1940)]),
    (497, 'Text.TextStyle', [('Normal', 193), ('Outline', 1946), ('Raised', 1947), ('Sunken', 1948)]),
    (490, 'Text.FontSizeMode', [('FixedSize', 1922), ('HorizontalFit', 1923), ('VerticalFit', 1924), ('Fit', 1925)]),
    (499, 'Text.WrapMode', [('NoWrap', 160), ('Wrap', 161), ('WordWrap', 1949), ('WrapAnywhere', 1950), ('WrapAtWordBoundaryOrAnywhere', 1951)]),
    (492, 'Text.LineHeightMode', [('ProportionalHeight', 1927), ('FixedHeight', 1928)]),
    (493, 'Text.RenderType', [('QtRendering', 1929), ('NativeRendering', 1930), ('CurveRendering', 1931)]),
    (514, 'TextInput.HAlignment', [('AlignLeft', 173), ('AlignRight', 174), ('AlignHCenter', 175)]),
    (517, 'TextInput.VAlignment', [('AlignTop', 176), ('AlignBottom', 177), ('AlignVCenter', 178)]),
    (513, 'TextInput.EchoMode', [('Normal', 193), ('NoEcho', 1962), ('Password', 1963), ('PasswordEchoOnEdit', 1964)]),
    (518, 'TextInput.WrapMode', [('NoWrap', 160), ('Wrap', 161), ('WordWrap', 1949), ('WrapAnywhere', 1950), ('WrapAtWordBoundaryOrAnywhere', 1951)]),
    (515, 'TextInput.RenderType', [('QtRendering', 1929), ('NativeRendering', 1930), ('CurveRendering', 1931)]),
    (504, 'TextEdit.HAlignment', [('AlignLeft', 173), ('AlignRight', 174), ('AlignHCenter', 175), ('AlignJustify', 1926)]),
    (508, 'TextEdit.VAlignment', [('AlignTop', 176), ('AlignBottom', 177), ('AlignVCenter', 178)]),
    (507, 'TextEdit.TextFormat', [('PlainText', 1941), ('RichText', 1942), ('MarkdownText', 1943), ('AutoText', 1944)]),
    (509, 'TextEdit.WrapMode', [('NoWrap', 160), ('Wrap', 161), ('WordWrap', 1949), ('WrapAnywhere', 1950), ('WrapAtWordBoundaryOrAnywhere', 1951)]),
    (505, 'TextEdit.RenderType', [('QtRendering', 1929), ('NativeRendering', 1930), ('CurveRendering', 1931)]),
    (208, 'Item.TransformOrigin', [('TopLeft', 296), ('Top', 297), ('TopRight', 298), ('Left', 299), ('Center', 300), ('Right', 301), ('BottomLeft', 302), ('Bottom', 303), ('BottomRight', 304)]),
    (146, 'Font.Capitalization', [('MixedCase', 185), ('AllUppercase', 186), ('AllLowercase', 187), ('SmallCaps', 188), ('Capitalize', 189)]),
    (148, 'Font.HintingPreference', [('PreferDefaultHinting', 199), ('PreferNoHinting', 200), ('PreferVerticalHinting', 201), ('PreferFullHinting', 202)]),
    (190, 'Image.FillMode', [('Stretch', 19), ('PreserveAspectFit', 239), ('PreserveAspectCrop', 240), ('Tile', 241), ('TileVertically', 242), ('TileHorizontally', 243), ('Pad', 244)]),
    (191, 'Image.HAlignment', [('AlignLeft', 173), ('AlignRight', 174), ('AlignHCenter', 175)]),
    (192, 'Image.VAlignment', [('AlignTop', 176), ('AlignBottom', 177), ('AlignVCenter', 178)]),
    (42, 'BorderImage.TileMode', [('Stretch', 19), ('Repeat', 20), ('Round', 21)]),
    (161, 'Gradient.Orientation', [('Horizontal', 62), ('Vertical', 63)]),
    (136, 'Flickable.BoundsBehavior', [('StopAtBounds', 163), ('DragOverBounds', 164), ('OvershootBounds', 165), ('DragAndOvershootBounds', 166)]),
    (138, 'Flickable.FlickableDirection', [('AutoFlickDirection', 168), ('HorizontalFlick', 169), ('VerticalFlick', 170), ('HorizontalAndVerticalFlick', 171), ('AutoFlickIfNeeded', 172)]),
    (435, 'Shape.FillMode', [('Stretch', 19), ('PreserveAspectFit', 239), ('PreserveAspectCrop', 240), ('NoResize', 1865)]),
    (434, 'Shape.ContainsMode', [('BoundingRectContains', 1863), ('FillContains', 1864)]),
    (436, 'Shape.HAlignment', [('AlignLeft', 173), ('AlignRight', 174), ('AlignHCenter', 175)]),
    (439, 'Shape.VAlignment', [('AlignTop', 176), ('AlignBottom', 177), ('AlignVCenter', 178)]),
    (437, 'Shape.RendererType', [('UnknownRenderer', 1866), ('GeometryRenderer', 1867), ('NvprRenderer', 1868), ('SoftwareRenderer', 1869), ('CurveRenderer', 1870)]),
    (441, 'ShapeGradient.SpreadMode', [('PadSpread', 823), ('ReflectSpread', 824), ('RepeatSpread', 825)]),
    (443, 'ShapePath.CapStyle', [('FlatCap', 1872), ('SquareCap', 1873), ('RoundCap', 1874)]),
    (445, 'ShapePath.JoinStyle', [('MiterJoin', 1877), ('BevelJoin', 1878), ('RoundJoin', 1879)]),
    (447, 'ShapePath.StrokeStyle', [('SolidLine', 1887), ('DashLine', 1888)]),
    (444, 'ShapePath.FillRule', [('OddEvenFill', 1875), ('WindingFill', 1876)]),
    (123, 'EllipseShape.BorderMode', [('Inside', 128), ('Middle', 129), ('Outside', 130)]),
    (398, 'RectangleShape.BorderMode', [('Inside', 128), ('Middle', 129), ('Outside', 130)]),
]
