/*
 * Stores a rule's values and turns each real change into changed(). Setters and resetters go
 * through four small templates that compare first and then call emitChanged(). Changes to the two
 * child lists also rebuild the connections to the children, so a child's changed() runs this
 * object's emitChanged() and travels up through all that contain it.
 */
#include "style.h"

Style::Style(QObject *parent)
    : QObject(parent)
{}

// Disconnects while the members still exist; QObject's own destructor would do so only after they
// are gone. as_const keeps the loop from detaching the list.
Style::~Style()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_childConnections))
        disconnect(connection);
}

void Style::setState(StyleState::State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emitChanged();
}

void Style::setPart(StylePart::Part part)
{
    if (m_part == part)
        return;
    m_part = part;
    emitChanged();
}

QQmlListProperty<Style> Style::rules()
{
    // The third party to tell the lists apart is the data pointer: it names m_rules here and
    // m_includes in includes(), so both share the same four callbacks.
    return QQmlListProperty<Style>(this, &m_rules, &Style::appendTo, &Style::countOf, &Style::styleAt,
                                   &Style::clearList);
}

QQmlListProperty<Style> Style::includes()
{
    return QQmlListProperty<Style>(this, &m_includes, &Style::appendTo, &Style::countOf, &Style::styleAt,
                                   &Style::clearList);
}

// Does from C++ what appendTo() does for the list property.
void Style::appendRule(Style *rule)
{
    m_rules.append(rule);
    reconnectChildren();
    emitChanged();
}

void Style::appendInclude(Style *include)
{
    m_includes.append(include);
    reconnectChildren();
    emitChanged();
}

void Style::appendTo(QQmlListProperty<Style> *list, Style *style)
{
    // list->object is the Style that owns the list, list->data the list itself.
    auto *self = static_cast<Style *>(list->object);
    static_cast<QList<QPointer<Style>> *>(list->data)->append(style);
    self->reconnectChildren();
    self->emitChanged();
}

qsizetype Style::countOf(QQmlListProperty<Style> *list)
{
    return static_cast<QList<QPointer<Style>> *>(list->data)->size();
}

Style *Style::styleAt(QQmlListProperty<Style> *list, qsizetype index)
{
    // value() gives null for an index out of range, and an entry whose Style was deleted is null
    // too.
    return static_cast<QList<QPointer<Style>> *>(list->data)->value(index);
}

void Style::clearList(QQmlListProperty<Style> *list)
{
    auto *self = static_cast<Style *>(list->object);
    static_cast<QList<QPointer<Style>> *>(list->data)->clear();
    self->reconnectChildren();
    self->emitChanged();
}

// Rebuilds all connections from both lists. The old ones are cut before their handles are cleared,
// or they would live on and signal twice. A Style that is listed twice gets two connections.
void Style::reconnectChildren()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_childConnections))
        disconnect(connection);
    m_childConnections.clear();
    for (const QList<QPointer<Style>> *list : {&m_rules, &m_includes}) {
        for (const QPointer<Style> &child : *list) {
            if (child)
                m_childConnections.append(connect(child, &Style::changed, this, &Style::emitChanged));
        }
    }
}

// A Style that is already emitting ignores the echo of a cycle of includes.
void Style::emitChanged()
{
    // If A includes B and B includes A, a change in A reaches B, whose signal comes back to A and
    // stops here.
    if (m_emitting)
        return;
    m_emitting = true;
    emit changed();
    m_emitting = false;
}

// An unset field differs from one that holds the default: setGap(0) on an unset gap stores 0 and
// signals, though gap() returns 0 before and after.
template<typename T>
void Style::write(std::optional<T> &field, const T &value)
{
    if (field && *field == value)
        return;
    field = value;
    emitChanged();
}

template<typename T>
void Style::reset(std::optional<T> &field)
{
    if (!field)
        return;
    field.reset();
    emitChanged();
}

// Groups have no optional around them, so writing a default T{} has the same effect as
// resetGroup().
template<typename T>
void Style::writeGroup(T &group, const T &value)
{
    if (group == value)
        return;
    group = value;
    emitChanged();
}

template<typename T>
void Style::resetGroup(T &group)
{
    if (group == T{})
        return;
    group = T{};
    emitChanged();
}

// Defines getter, setter and resetter of one colour. The getter returns an invalid QColor for an
// unset value.
#define ORVEX_STYLE_COLOR(name, Setter, Resetter) \
    QColor Style::name() const { return m_values.name.value_or(QColor()); } \
    void Style::Setter(const QColor &color) { write(m_values.name, color); } \
    void Style::Resetter() { reset(m_values.name); }

ORVEX_STYLE_COLOR(background, setBackground, resetBackground)
ORVEX_STYLE_COLOR(placeholder, setPlaceholder, resetPlaceholder)
ORVEX_STYLE_COLOR(selection, setSelection, resetSelection)
ORVEX_STYLE_COLOR(selectedText, setSelectedText, resetSelectedText)
ORVEX_STYLE_COLOR(accent, setAccent, resetAccent)
ORVEX_STYLE_COLOR(fill, setFill, resetFill)
ORVEX_STYLE_COLOR(highlight, setHighlight, resetHighlight)
ORVEX_STYLE_COLOR(dim, setDim, resetDim)
#undef ORVEX_STYLE_COLOR

#define ORVEX_STYLE_INT(name, Setter, Resetter) \
    int Style::name() const { return m_values.name.value_or(0); } \
    void Style::Setter(int value) { write(m_values.name, value); } \
    void Style::Resetter() { reset(m_values.name); }

ORVEX_STYLE_INT(gap, setGap, resetGap)
ORVEX_STYLE_INT(thickness, setThickness, resetThickness)
ORVEX_STYLE_INT(maximumLineCount, setMaximumLineCount, resetMaximumLineCount)
#undef ORVEX_STYLE_INT

QString Style::glyph() const
{
    return m_values.glyph.value_or(QString());
}

void Style::setGlyph(const QString &glyph)
{
    write(m_values.glyph, glyph);
}

void Style::resetGlyph()
{
    reset(m_values.glyph);
}

// No getter here: the header defines those of the groups inline.
#define ORVEX_STYLE_GROUP(Type, name, Setter, Resetter) \
    void Style::Setter(const Type &value) { writeGroup(m_values.name, value); } \
    void Style::Resetter() { resetGroup(m_values.name); }

ORVEX_STYLE_GROUP(StyleFont, text, setText, resetText)
ORVEX_STYLE_GROUP(StyleFont, icon, setIcon, resetIcon)
ORVEX_STYLE_GROUP(StyleBorder, border, setBorder, resetBorder)
ORVEX_STYLE_GROUP(StyleRadius, radius, setRadius, resetRadius)
ORVEX_STYLE_GROUP(StylePadding, padding, setPadding, resetPadding)
ORVEX_STYLE_GROUP(StyleSpacing, spacing, setSpacing, resetSpacing)
ORVEX_STYLE_GROUP(StyleWidth, width, setWidth, resetWidth)
ORVEX_STYLE_GROUP(StyleHeight, height, setHeight, resetHeight)
#undef ORVEX_STYLE_GROUP
