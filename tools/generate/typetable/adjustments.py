"""Adjustments of Qt 6.11's type data that keep the table's ids stable.

The ids of the type table are stored in project files and used as constants
all over the program. They were fixed against a later Qt version than the one
the build environment carries, so Qt 6.11's .qmltypes lack some types and
declarations and carry one declaration too many. Everything here exists only
to keep those ids; each entry says why. The generator fails when the result
no longer matches typenames.txt or the pinned ids of pinned.py.
"""

# Property types written as grouped properties (anchors.fill, font.pixelSize,
# icon.source, border.width): their properties become dotted declarations of
# the type that holds the property, which itself gets no row.
GROUPED_TYPES = {
    'QQuickAnchors',
    'QQuickItemLayer',
    'QFont',
    'QQuickIcon',
    'QQuickPen',
    'QQuickScaleGrid',
}

# Single grouped properties whose type is not grouped everywhere, as
# (C++ owner, property).
GROUPED_PROPERTIES = {
    ('QQuickMouseArea', 'drag'),
    ('QQuickPinchArea', 'pinch'),
    ('QQuickRangeSlider', 'first'),
    ('QQuickRangeSlider', 'second'),
    ('QQuickSpinBox', 'up'),
    ('QQuickSpinBox', 'down'),
}

# Declarations Qt 6.11 has that the table does not, as (C++ owner, name).
DROPPED_PROPERTIES = {
    # Item's run is activeFocus 719 .. z 788 (70 rows); Qt 6.11's layer group
    # has one property more than the table's.
    ('QQuickItem', 'layer.samplerName'),
}

# Value types without a list type in the table.
NO_LIST_TYPE = {'anchorLine'}

# Exported names that a value type lacks in Qt 6.11.
EXPORTED_VALUE_TYPES = {
    # (module, name): C++ component
    ('QtQuick', 'anchorLine'): 'QQuickAnchorLine',
}

# Types of the table that Qt 6.11 does not have at all (the module
# QtQml.DesignSupport is missing entirely). Each: module, name, sort key (the
# C++ name where the table orders by it), traits, prototype as (module, name)
# or None, and the enumerator names of an enumeration type.
ADDED_TYPES = [
    ('QtQml.DesignSupport', 'AbstractObjectRegistryRef', None, 0x1, ('QML', 'QtObject'), None),
    ('QtQml.DesignSupport', 'InternalObjectRegistry', None, 0x41, ('QML', 'QtObject'), None),
    ('QtQml.DesignSupport', 'MultiObjectRegistryRef', None, 0x1,
     ('QtQml.DesignSupport', 'AbstractObjectRegistryRef'), None),
    ('QtQml.DesignSupport', 'ObjectRegistry', None, 0x1, ('QML', 'QtObject'), None),
    ('QtQml.DesignSupport', 'ObjectRegistryRef', None, 0x1,
     ('QtQml.DesignSupport', 'AbstractObjectRegistryRef'), None),
    ('QtQml.Models', 'CompositeFilterBase', None, 0x1, ('QtQml.Models', 'FilterBase'), None),
    ('QtQml.Models', 'AllOfFilter', None, 0x1, ('QtQml.Models', 'CompositeFilterBase'), None),
    ('QtQml.Models', 'AnyOfFilter', None, 0x1, ('QtQml.Models', 'CompositeFilterBase'), None),
    ('QtQml.Models', 'RangeFilter', 'QQmlRangeFilter', 0x1, ('QtQml.Models', 'RoleFilter'), None),
    ('QtQml.Models', 'RegExpFilter', 'QQmlRegExpFilter', 0x1, ('QtQml.Models', 'RoleFilter'), None),
    ('QtQuick.Effects', 'BlurItem', None, 0x1, ('QtQuick', 'Item'), None),
    ('QtQuick', 'Color', None, 0x41, ('QML', 'QtObject'), None),
    ('QML', 'qmlProperty', 'QQmlProperty', 0x2, None, None),
    ('QtQuick', 'AnimatedImage.FinishBehavior', None, 0x12, None,
     ['FinishAtInitialFrame', 'FinishAtFinalFrame']),
    ('QtQuick', 'AnimatedImage.LoopParameters', None, 0x12, None, ['Infinite']),
    # Its four enumerators are reserved names (RESERVED_ENUMERATORS).
    ('QtQuick', 'Item.MutabilityGroup', None, 0x12, None, None),
    ('QtQuick.Templates', 'ToolTip.Policy', 'QQuickToolTip.Policy', 0x12, None, []),
    ('QtQuick.VectorImage', 'VectorImage.Status', 'QQuickVectorImage.Status', 0x12, None,
     ['Null', 'Ready', 'Loading', 'Error']),
]

# Declarations the table has that Qt 6.11 lacks, by owner (module, type):
# (name, property type as (module, type) or None, traits). Rows named
# __reservedN only hold ids that the table's reference version gives to
# declarations Qt 6.11 does not know; no type of Qt 6.11 has them.
ADDED_DECLARATIONS = {
    # The reference version adds AnimatedImage.FinishBehavior and
    # AnimatedImage.LoopParameters and the properties that use them.
    ('QtQuick', 'AnimatedImage'): [
        ('finishBehavior', ('QtQuick', 'AnimatedImage.FinishBehavior'), 0x8),
        ('loops', ('QML', 'int'), 0x8),
    ],
    # RectangleShape has one declaration between fillColor 1419 and radius 1423
    # more than in Qt 6.11.
    ('QtQuick.Shapes.DesignHelpers', 'RectangleShape'): [
        ('fillRule', ('QtQuick.Shapes', 'ShapePath.FillRule'), 0x8),
    ],
}

# Reserved rows: (owner (module, type), count, block). Block 1 rows join the
# owner's sorted run, block 2 rows its inherited run.
RESERVED_DECLARATIONS = [
    # before Behavior.enabled 173
    (('QtQml.DesignSupport', 'AbstractObjectRegistryRef'), 2, 1),
    # before EllipseShape.fillColor 462
    (('QtQml.Models', 'CompositeFilterBase'), 1, 1),
    (('QtQuick.Effects', 'BlurItem'), 2, 1),
    # before ImageBase.source 695 (Font is a namespace: no object has it)
    (('QtQuick', 'Font'), 1, 1),
    # before RectangleShape.fillColor 1419
    (('QtQml.DesignSupport', 'MultiObjectRegistryRef'), 3, 1),
    (('QtQml.DesignSupport', 'ObjectRegistry'), 3, 1),
    (('QtQml.DesignSupport', 'ObjectRegistryRef'), 2, 1),
    (('QtQml.Models', 'RangeFilter'), 4, 1),
    (('QtQml.Models', 'RegExpFilter'), 2, 1),
    # before Text.color 1780
    (('QtQuick', 'TableView'), 1, 1),
    # before Application.version 2454, the last row
    (('QtQml.DesignSupport', 'ObjectRegistry'), 79, 2),
]

# Reserved enumerator names: (sort key, count). They sit among the names that
# the reference version has and Qt 6.11 lacks, so that the names after them
# keep their numbers.
RESERVED_ENUMERATORS = [
    # the enumerators of Item.MutabilityGroup, before Item.TransformOrigin's
    # TopLeft 296
    ('Item.MutabilityGroup', 4),
    # before QGradient's PadSpread 823
    ('QGradient', 41),
    # before Shape.ContainsMode's BoundingRectContains 1863
    ('QQuickShape', 48),
    # after the last pinned name, up to the 3121 names of the table
    ('~', 12),
]
