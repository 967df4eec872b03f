/*
 * Declares the optional style fields that rules fill in and a cascade hands out, along with the
 * macros that expose them to QML. A setter marks a field as set and a resetter makes it
 * transparent again. The generated getters pass the field, its owner and its name to
 * StyleFields::read, which supplies a plain value when the field is unset. StyleValues gathers the
 * value types and the single optionals into one record, and its overlay merges a stronger record
 * into a weaker one. Code that must tell unset from zero has to look at the m_ members, not at the
 * getters.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The vocabulary that Style and StyleCascade share: states, parts, the value
// types whose fields are each optional, and the record of the twenty style
// values. Unset is distinct from zero: weaker rules show through it.

namespace StyleState {
Q_NAMESPACE
QML_ELEMENT

enum State { Any, Idle, Hover, Active, ActiveHover, Disable, Edit };
// Q_ENUM_NS has to follow the enum it registers; together with Q_NAMESPACE it puts the enumerators
// into the meta-object, where QML finds them by name.
Q_ENUM_NS(State)
} // namespace StyleState

namespace StylePart {
Q_NAMESPACE
QML_ELEMENT

enum Part {
    // First in the list, so a zero-initialised Part means no part.
    None,
    Actions,
    Arrow,
    Badge,
    Body,
    Content,
    Cursor,
    Delegate,
    Handle,
    Header,
    Icon,
    Indicator,
    Label,
    Leading,
    Popup,
    Progress,
    Separator,
    Strip,
    Thumbnail,
    Title,
    Track,
    Trailing
};
Q_ENUM_NS(Part)
} // namespace StylePart

// The cascade output a value was handed out from; reading an unset field of
// such a copy tells the cascade, which warns once per field.
struct StyleOwner
{
    // Weak, because a value copied out of a cascade can outlive it; the pointer then reads null
    // instead of dangling.
    QPointer<QObject> cascade;
    // Not owned, so the string has to outlive every copy of the value, as a literal does. It lets
    // a warning say padding.horizontal and not just horizontal.
    const char *property = nullptr;
};

namespace StyleFields {
// An unset field reads as 0, so the result alone cannot tell it from a field set to 0. With a
// default StyleOwner the read gives no warning.
int read(const std::optional<int> &field, const StyleOwner &owner, const char *name);
// An unset color comes back as an invalid QColor.
QColor read(const std::optional<QColor> &field, const StyleOwner &owner, const char *name);
} // namespace StyleFields

// The getter uses m_owner of the class it is expanded in, so each such class must declare one; it
// may come later in the class, since member bodies are compiled once the class is complete. The
// macro leaves the access at public, which lets code assign or test the optional directly.
#define ORVEX_STYLE_FIELD(Type, name, Setter, Resetter) \
public: \
    Type name() const { return StyleFields::read(m_##name, m_owner, #name); } \
    void Setter(const Type &value) { m_##name = value; } \
    void Resetter() { m_##name.reset(); } \
    std::optional<Type> m_##name;

// Fields fall through one by one: laying a font with only a color over one with size 12 and weight
// 500 changes the color and keeps the other two.
class StyleFont
{
    // The RESET functions let QML unset a field by assigning undefined; writing 0 would set it
    // instead.
    Q_GADGET
    QML_VALUE_TYPE(styleFont)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor FINAL)
    Q_PROPERTY(int size READ size WRITE setSize RESET resetSize FINAL)
    Q_PROPERTY(int weight READ weight WRITE setWeight RESET resetWeight FINAL)
    Q_PROPERTY(int lineHeight READ lineHeight WRITE setLineHeight RESET resetLineHeight FINAL)

    ORVEX_STYLE_FIELD(QColor, color, setColor, resetColor)
    ORVEX_STYLE_FIELD(int, size, setSize, resetSize)
    ORVEX_STYLE_FIELD(int, weight, setWeight, resetWeight)
    ORVEX_STYLE_FIELD(int, lineHeight, setLineHeight, resetLineHeight)

public:
    bool anySet() const;
    bool allSet() const;
    static void overlay(StyleFont &target, const StyleFont &source);
    friend bool operator==(const StyleFont &a, const StyleFont &b);
    // Left at its default in a value that no cascade handed out, which keeps reads of its unset
    // fields silent.
    StyleOwner m_owner;
};

class StyleBorder
{
    Q_GADGET
    QML_VALUE_TYPE(styleBorder)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor FINAL)
    Q_PROPERTY(int width READ width WRITE setWidth RESET resetWidth FINAL)

    ORVEX_STYLE_FIELD(QColor, color, setColor, resetColor)
    ORVEX_STYLE_FIELD(int, width, setWidth, resetWidth)

public:
    bool anySet() const;
    bool allSet() const;
    friend bool operator==(const StyleBorder &a, const StyleBorder &b);
    StyleOwner m_owner;
};

// A plain value stands in for the corners that have none of their own. Laying topLeft 0 over value
// 6 gives 0 at the top left and 6 at the other three corners, so 0 is a real radius here.
class StyleRadius
{
    Q_GADGET
    QML_VALUE_TYPE(styleRadius)
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue FINAL)
    Q_PROPERTY(int topLeft READ topLeft WRITE setTopLeft RESET resetTopLeft FINAL)
    Q_PROPERTY(int topRight READ topRight WRITE setTopRight RESET resetTopRight FINAL)
    Q_PROPERTY(int bottomLeft READ bottomLeft WRITE setBottomLeft RESET resetBottomLeft FINAL)
    Q_PROPERTY(int bottomRight READ bottomRight WRITE setBottomRight RESET resetBottomRight FINAL)

    ORVEX_STYLE_FIELD(int, value, setValue, resetValue)
    ORVEX_STYLE_FIELD(int, topLeft, setTopLeft, resetTopLeft)
    ORVEX_STYLE_FIELD(int, topRight, setTopRight, resetTopRight)
    ORVEX_STYLE_FIELD(int, bottomLeft, setBottomLeft, resetBottomLeft)
    ORVEX_STYLE_FIELD(int, bottomRight, setBottomRight, resetBottomRight)

public:
    bool anySet() const;
    bool allSet() const;
    StyleRadius normalized() const;
    friend bool operator==(const StyleRadius &a, const StyleRadius &b);
    StyleOwner m_owner;
};

// Within one rule a side beats horizontal or vertical, which beat value: left 1, horizontal 3 and
// value 5 give left 1, right 3, top 5 and bottom 5. Between rules the stronger rule wins even with
// a broader field, so horizontal 4 laid over left 10 gives left 4.
class StylePadding
{
    Q_GADGET
    QML_VALUE_TYPE(stylePadding)
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue FINAL)
    Q_PROPERTY(int horizontal READ horizontal WRITE setHorizontal RESET resetHorizontal FINAL)
    Q_PROPERTY(int vertical READ vertical WRITE setVertical RESET resetVertical FINAL)
    Q_PROPERTY(int left READ left WRITE setLeft RESET resetLeft FINAL)
    Q_PROPERTY(int right READ right WRITE setRight RESET resetRight FINAL)
    Q_PROPERTY(int top READ top WRITE setTop RESET resetTop FINAL)
    Q_PROPERTY(int bottom READ bottom WRITE setBottom RESET resetBottom FINAL)

    ORVEX_STYLE_FIELD(int, value, setValue, resetValue)
    ORVEX_STYLE_FIELD(int, horizontal, setHorizontal, resetHorizontal)
    ORVEX_STYLE_FIELD(int, vertical, setVertical, resetVertical)
    ORVEX_STYLE_FIELD(int, left, setLeft, resetLeft)
    ORVEX_STYLE_FIELD(int, right, setRight, resetRight)
    ORVEX_STYLE_FIELD(int, top, setTop, resetTop)
    ORVEX_STYLE_FIELD(int, bottom, setBottom, resetBottom)

public:
    bool anySet() const;
    bool allSet() const;
    // Shorthands are unset in an overlaid padding, so its readers must take the four sides.
    StylePadding normalized() const;
    friend bool operator==(const StylePadding &a, const StylePadding &b);
    StyleOwner m_owner;
};

// Laying value 8 over row 2 gives row 8 and column 8, while laying column 3 over it keeps row 2.
// Unlike in padding, value stays set after an overlay.
class StyleSpacing
{
    Q_GADGET
    QML_VALUE_TYPE(styleSpacing)
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue FINAL)
    Q_PROPERTY(int row READ row WRITE setRow RESET resetRow FINAL)
    Q_PROPERTY(int column READ column WRITE setColumn RESET resetColumn FINAL)

    ORVEX_STYLE_FIELD(int, value, setValue, resetValue)
    ORVEX_STYLE_FIELD(int, row, setRow, resetRow)
    ORVEX_STYLE_FIELD(int, column, setColumn, resetColumn)

public:
    bool anySet() const;
    bool allSet() const;
    StyleSpacing normalized() const;
    friend bool operator==(const StyleSpacing &a, const StyleSpacing &b);
    StyleOwner m_owner;
};

// The fields are independent of each other, and the setters do not keep minimum below maximum.
class StyleWidth
{
    Q_GADGET
    QML_VALUE_TYPE(styleWidth)
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue FINAL)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum RESET resetMinimum FINAL)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum RESET resetMaximum FINAL)

    ORVEX_STYLE_FIELD(int, value, setValue, resetValue)
    ORVEX_STYLE_FIELD(int, minimum, setMinimum, resetMinimum)
    ORVEX_STYLE_FIELD(int, maximum, setMaximum, resetMaximum)

public:
    bool anySet() const;
    bool allSet() const;
    friend bool operator==(const StyleWidth &a, const StyleWidth &b);
    StyleOwner m_owner;
};

// Has the same fields as StyleWidth but is a separate type, so a width cannot be assigned to a
// height by mistake.
class StyleHeight
{
    Q_GADGET
    QML_VALUE_TYPE(styleHeight)
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue FINAL)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum RESET resetMinimum FINAL)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum RESET resetMaximum FINAL)

    ORVEX_STYLE_FIELD(int, value, setValue, resetValue)
    ORVEX_STYLE_FIELD(int, minimum, setMinimum, resetMinimum)
    ORVEX_STYLE_FIELD(int, maximum, setMaximum, resetMaximum)

public:
    bool anySet() const;
    bool allSet() const;
    friend bool operator==(const StyleHeight &a, const StyleHeight &b);
    StyleOwner m_owner;
};

#undef ORVEX_STYLE_FIELD

// The twenty optional values of a Style, in the order of its properties and
// of the cascade's outputs.
struct StyleValues
{
    // A single optional like this one is taken from one rule as a whole, whereas the fields of a
    // StyleFont can come from several rules.
    std::optional<QColor> background;
    StyleFont text;
    StyleFont icon;
    std::optional<QColor> placeholder;
    std::optional<QColor> selection;
    std::optional<QColor> selectedText;
    std::optional<QColor> accent;
    std::optional<QColor> fill;
    std::optional<QColor> highlight;
    std::optional<QColor> dim;
    StyleBorder border;
    StyleRadius radius;
    StylePadding padding;
    StyleSpacing spacing;
    StyleWidth width;
    StyleHeight height;
    std::optional<int> gap;
    std::optional<int> thickness;
    std::optional<int> maximumLineCount;
    std::optional<QString> glyph;

    // Lays the source's set values over the target's.
    static void overlay(StyleValues &target, const StyleValues &source);
    friend bool operator==(const StyleValues &a, const StyleValues &b);
};
