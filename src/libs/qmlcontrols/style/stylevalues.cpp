/*
 * Merges partly filled style values and reads single fields from them. Every field is an optional,
 * so an overlay replaces only what the source sets, and unset stays distinct from zero. Shorthand
 * fields of radius, padding and spacing are spread to the specific fields before merging, which
 * lets a later shorthand replace an earlier specific value. Reading an unset field gives a default
 * and reports it through the owner that StyleCascade::group() attached.
 */
#include "stylevalues.h"

#include "stylecascade.h"

namespace {

void warnUnsetField(const StyleOwner &owner, const char *name)
{
    // Values that group() did not tag have no property name, so reading them stays silent.
    if (!owner.property)
        return;
    // The cast gives null for a null pointer, in which case nothing is reported.
    if (auto *cascade = qobject_cast<StyleCascade *>(owner.cascade.data()))
        cascade->warnUnsetField(owner.property, name);
}

// One field, else another: the whole optional of the first when it is set.
template<typename T>
std::optional<T> either(const std::optional<T> &first, const std::optional<T> &second)
{
    // Tests presence, not the number, so a first value of 0 still wins over a second of 8.
    return first ? first : second;
}

template<typename T>
void copySet(std::optional<T> &target, const std::optional<T> &source)
{
    // An unset source leaves the target alone, so a style needs to state only what it changes.
    if (source)
        target = source;
}

} // namespace

// A field set to 0 and an unset one both return 0, but only the unset one can warn.
int StyleFields::read(const std::optional<int> &field, const StyleOwner &owner, const char *name)
{
    if (field)
        return *field;
    warnUnsetField(owner, name);
    return 0;
}

QColor StyleFields::read(const std::optional<QColor> &field, const StyleOwner &owner, const char *name)
{
    if (field)
        return *field;
    warnUnsetField(owner, name);
    // This is an invalid QColor, which callers can tell from a real colour with isValid().
    return {};
}

// StyleFont

bool StyleFont::anySet() const
{
    return m_color || m_size || m_weight || m_lineHeight;
}

// A font with all fields set is left untagged by group(), since no read of it could warn.
bool StyleFont::allSet() const
{
    return m_color && m_size && m_weight && m_lineHeight;
}

// Works field by field, and serves both for stacking styles and for laying a child's font over its
// parent's.
void StyleFont::overlay(StyleFont &target, const StyleFont &source)
{
    copySet(target.m_color, source.m_color);
    copySet(target.m_size, source.m_size);
    copySet(target.m_weight, source.m_weight);
    copySet(target.m_lineHeight, source.m_lineHeight);
}

// Compares only the fields; the owner tag does not take part, so handing out a tagged copy is no
// change.
bool operator==(const StyleFont &a, const StyleFont &b)
{
    return a.m_color == b.m_color && a.m_size == b.m_size && a.m_weight == b.m_weight
           && a.m_lineHeight == b.m_lineHeight;
}

// StyleBorder

bool StyleBorder::anySet() const
{
    return m_color || m_width;
}

bool StyleBorder::allSet() const
{
    return m_color && m_width;
}

bool operator==(const StyleBorder &a, const StyleBorder &b)
{
    return a.m_color == b.m_color && a.m_width == b.m_width;
}

// StyleRadius

bool StyleRadius::anySet() const
{
    return m_value || m_topLeft || m_topRight || m_bottomLeft || m_bottomRight;
}

bool StyleRadius::allSet() const
{
    return m_value && m_topLeft && m_topRight && m_bottomLeft && m_bottomRight;
}

// Corners without a value of their own take the shorthand: value 4 with top left 8 gives 8, 4, 4,
// 4. The shorthand itself is kept for direct reads.
StyleRadius StyleRadius::normalized() const
{
    StyleRadius result;
    result.m_value = m_value;
    result.m_topLeft = either(m_topLeft, m_value);
    result.m_topRight = either(m_topRight, m_value);
    result.m_bottomLeft = either(m_bottomLeft, m_value);
    result.m_bottomRight = either(m_bottomRight, m_value);
    return result;
}

bool operator==(const StyleRadius &a, const StyleRadius &b)
{
    return a.m_value == b.m_value && a.m_topLeft == b.m_topLeft && a.m_topRight == b.m_topRight
           && a.m_bottomLeft == b.m_bottomLeft && a.m_bottomRight == b.m_bottomRight;
}

// StylePadding

bool StylePadding::anySet() const
{
    return m_value || m_horizontal || m_vertical || m_left || m_right || m_top || m_bottom;
}

bool StylePadding::allSet() const
{
    return m_value && m_horizontal && m_vertical && m_left && m_right && m_top && m_bottom;
}

// A side takes its own value first, then its axis, then the general value: value 8, horizontal 12
// and left 4 give left 4, right 12, top 8 and bottom 8. Only the four sides are filled in the
// result, the shorthands are dropped.
StylePadding StylePadding::normalized() const
{
    StylePadding result;
    result.m_left = either(m_left, either(m_horizontal, m_value));
    result.m_right = either(m_right, either(m_horizontal, m_value));
    result.m_top = either(m_top, either(m_vertical, m_value));
    result.m_bottom = either(m_bottom, either(m_vertical, m_value));
    return result;
}

bool operator==(const StylePadding &a, const StylePadding &b)
{
    return a.m_value == b.m_value && a.m_horizontal == b.m_horizontal && a.m_vertical == b.m_vertical
           && a.m_left == b.m_left && a.m_right == b.m_right && a.m_top == b.m_top
           && a.m_bottom == b.m_bottom;
}

// StyleSpacing

bool StyleSpacing::anySet() const
{
    return m_value || m_row || m_column;
}

bool StyleSpacing::allSet() const
{
    return m_value && m_row && m_column;
}

// Row and column fall back to the general value, which is kept: value 6 with row 2 gives row 2 and
// column 6.
StyleSpacing StyleSpacing::normalized() const
{
    StyleSpacing result;
    result.m_value = m_value;
    result.m_row = either(m_row, m_value);
    result.m_column = either(m_column, m_value);
    return result;
}

bool operator==(const StyleSpacing &a, const StyleSpacing &b)
{
    return a.m_value == b.m_value && a.m_row == b.m_row && a.m_column == b.m_column;
}

// StyleWidth, StyleHeight

bool StyleWidth::anySet() const
{
    return m_value || m_minimum || m_maximum;
}

bool StyleWidth::allSet() const
{
    return m_value && m_minimum && m_maximum;
}

bool operator==(const StyleWidth &a, const StyleWidth &b)
{
    return a.m_value == b.m_value && a.m_minimum == b.m_minimum && a.m_maximum == b.m_maximum;
}

bool StyleHeight::anySet() const
{
    return m_value || m_minimum || m_maximum;
}

bool StyleHeight::allSet() const
{
    return m_value && m_minimum && m_maximum;
}

bool operator==(const StyleHeight &a, const StyleHeight &b)
{
    return a.m_value == b.m_value && a.m_minimum == b.m_minimum && a.m_maximum == b.m_maximum;
}

// StyleValues

void StyleValues::overlay(StyleValues &target, const StyleValues &source)
{
    copySet(target.background, source.background);
    StyleFont::overlay(target.text, source.text);
    StyleFont::overlay(target.icon, source.icon);
    copySet(target.placeholder, source.placeholder);
    copySet(target.selection, source.selection);
    copySet(target.selectedText, source.selectedText);
    copySet(target.accent, source.accent);
    copySet(target.fill, source.fill);
    copySet(target.highlight, source.highlight);
    copySet(target.dim, source.dim);

    copySet(target.border.m_color, source.border.m_color);
    copySet(target.border.m_width, source.border.m_width);

    // Both sides are spread out before copying. With top left 8 in the target and only the
    // shorthand 6 in the source, all corners become 6; copying the raw source would leave the old
    // 8 in place.
    target.radius = target.radius.normalized();
    const StyleRadius radius = source.radius.normalized();
    copySet(target.radius.m_value, radius.m_value);
    copySet(target.radius.m_topLeft, radius.m_topLeft);
    copySet(target.radius.m_topRight, radius.m_topRight);
    copySet(target.radius.m_bottomLeft, radius.m_bottomLeft);
    copySet(target.radius.m_bottomRight, radius.m_bottomRight);

    // After this the target holds sides only, so no shorthand from an earlier style can linger
    // beside newer sides.
    target.padding = target.padding.normalized();
    const StylePadding padding = source.padding.normalized();
    copySet(target.padding.m_left, padding.m_left);
    copySet(target.padding.m_right, padding.m_right);
    copySet(target.padding.m_top, padding.m_top);
    copySet(target.padding.m_bottom, padding.m_bottom);

    // Same order as for radius: a later general value also replaces an earlier row or column.
    target.spacing = target.spacing.normalized();
    const StyleSpacing spacing = source.spacing.normalized();
    copySet(target.spacing.m_value, spacing.m_value);
    copySet(target.spacing.m_row, spacing.m_row);
    copySet(target.spacing.m_column, spacing.m_column);

    // Value, minimum and maximum are independent, so there is nothing to spread, and a minimum
    // above the maximum is not adjusted here.
    copySet(target.width.m_value, source.width.m_value);
    copySet(target.width.m_minimum, source.width.m_minimum);
    copySet(target.width.m_maximum, source.width.m_maximum);
    copySet(target.height.m_value, source.height.m_value);
    copySet(target.height.m_minimum, source.height.m_minimum);
    copySet(target.height.m_maximum, source.height.m_maximum);

    copySet(target.gap, source.gap);
    copySet(target.thickness, source.thickness);
    copySet(target.maximumLineCount, source.maximumLineCount);
    copySet(target.glyph, source.glyph);
}

// Names the same twenty outputs as outputEqual() in the cascade, so a new output has to be added
// in both places and in overlay().
bool operator==(const StyleValues &a, const StyleValues &b)
{
    return a.background == b.background && a.text == b.text && a.icon == b.icon
           && a.placeholder == b.placeholder && a.selection == b.selection
           && a.selectedText == b.selectedText && a.accent == b.accent && a.fill == b.fill
           && a.highlight == b.highlight && a.dim == b.dim && a.border == b.border
           && a.radius == b.radius && a.padding == b.padding && a.spacing == b.spacing
           && a.width == b.width && a.height == b.height && a.gap == b.gap
           && a.thickness == b.thickness && a.maximumLineCount == b.maximumLineCount
           && a.glyph == b.glyph;
}
