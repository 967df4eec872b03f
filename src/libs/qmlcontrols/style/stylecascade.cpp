/*
 * Turns lists of weakly held styles into one set of output values and tells QML bindings and child
 * cascades when they change. A list edit or style change clears the caches, marks the cascade
 * dirty and queues one resolveAndNotify(); a write to state, part or parent runs it at once.
 * resolve() reuses a cached result or gathers the layers and applies those that match the state,
 * then lays this over the parent's fonts. A getter that comes before the queued run resolves on
 * the spot through ensureResolved(), leaving a snapshot so the later run can still announce the
 * difference. Nothing resolves until this cascade and its direct parent are complete.
 */
#include "stylecascade.h"

#include "style.h"

#include <QLoggingCategory>
#include <QVarLengthArray>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(styleLog, "zizidozivez.controls.style", QtWarningMsg)

constexpr int outputCount = 20;

// The position here is the output's index in outputEqual(), emitOutputChange(), the getters and
// the warning bits, so 11 means radius in each. A new output needs an entry in all of them and a
// higher outputCount.
const char *const outputNames[outputCount] = {
    "background", "text",    "icon",    "placeholder", "selection", "selectedText", "accent",
    "fill",       "highlight", "dim",   "border",      "radius",    "padding",      "spacing",
    "width",      "height",  "gap",     "thickness",   "maximumLineCount", "glyph",
};

// A style set for Active also applies in ActiveHover, but one set for ActiveHover does not apply
// in plain Active.
bool appliesIn(const Style *style, int state)
{
    const int own = style->state();
    return own == StyleState::Any || own == state
           || (state == StyleState::ActiveHover && own == StyleState::Active);
}

// Unset and set to 0 compare as different, so a step between them is announced.
bool outputEqual(int index, const StyleValues &a, const StyleValues &b)
{
    switch (index) {
    case 0: return a.background == b.background;
    case 1: return a.text == b.text;
    case 2: return a.icon == b.icon;
    case 3: return a.placeholder == b.placeholder;
    case 4: return a.selection == b.selection;
    case 5: return a.selectedText == b.selectedText;
    case 6: return a.accent == b.accent;
    case 7: return a.fill == b.fill;
    case 8: return a.highlight == b.highlight;
    case 9: return a.dim == b.dim;
    case 10: return a.border == b.border;
    case 11: return a.radius == b.radius;
    case 12: return a.padding == b.padding;
    case 13: return a.spacing == b.spacing;
    case 14: return a.width == b.width;
    case 15: return a.height == b.height;
    case 16: return a.gap == b.gap;
    case 17: return a.thickness == b.thickness;
    case 18: return a.maximumLineCount == b.maximumLineCount;
    case 19: return a.glyph == b.glyph;
    }
    // An index without a case counts as equal, so its change signal would never be sent.
    return true;
}

// Styles reported as cyclic, for the whole process, so each is reported once.
QSet<const Style *> &reportedCycles()
{
    // The pointers are only compared, never dereferenced, so an entry may outlive its style.
    static QSet<const Style *> reported;
    return reported;
}

} // namespace

// Holds the path from a layer down to the style being visited, not all styles seen so far. A style
// reached by two separate routes is applied twice; only meeting itself on its own path is a cycle.
struct StyleCascade::VisitStack
{
    QVarLengthArray<Style *, 16> entries;
};

StyleCascade::StyleCascade(QObject *parent)
    : QObject(parent)
{}

StyleCascade::~StyleCascade()
{
    // Members are destroyed before the QObject destructor drops connections, so a signal arriving
    // in between would run onLayersInvalidated() on dead members.
    for (const QMetaObject::Connection &connection : std::as_const(m_styleConnections))
        disconnect(connection);
    disconnect(m_parentResolvedConnection);
    disconnect(m_parentLayersConnection);
    disconnect(m_parentDestroyedConnection);
}

// Lists

QQmlListProperty<Style> StyleCascade::base()
{
    // The data pointer is the address of the member list, which listEdited() compares to choose
    // the signal.
    return QQmlListProperty<Style>(this, &m_base, &StyleCascade::appendTo, &StyleCascade::countOf,
                                   &StyleCascade::styleAt, &StyleCascade::clearList);
}

QQmlListProperty<Style> StyleCascade::styles()
{
    return QQmlListProperty<Style>(this, &m_styles, &StyleCascade::appendTo, &StyleCascade::countOf,
                                   &StyleCascade::styleAt, &StyleCascade::clearList);
}

QQmlListProperty<Style> StyleCascade::overrides()
{
    return QQmlListProperty<Style>(this, &m_overrides, &StyleCascade::appendTo, &StyleCascade::countOf,
                                   &StyleCascade::styleAt, &StyleCascade::clearList);
}

void StyleCascade::appendBase(Style *style)
{
    m_base.append(style);
    listEdited(&m_base);
}

void StyleCascade::appendStyle(Style *style)
{
    m_styles.append(style);
    listEdited(&m_styles);
}

void StyleCascade::appendOverride(Style *style)
{
    m_overrides.append(style);
    listEdited(&m_overrides);
}

void StyleCascade::clearStyles()
{
    m_styles.clear();
    listEdited(&m_styles);
}

void StyleCascade::appendTo(QQmlListProperty<Style> *list, Style *style)
{
    auto *self = static_cast<StyleCascade *>(list->object);
    auto *entries = static_cast<StyleList *>(list->data);
    entries->append(style);
    self->listEdited(entries);
}

// Entries whose style has been destroyed still count, so the indexes of the others do not shift.
qsizetype StyleCascade::countOf(QQmlListProperty<Style> *list)
{
    return static_cast<StyleList *>(list->data)->size();
}

// Gives null for an index out of range and for a destroyed style.
Style *StyleCascade::styleAt(QQmlListProperty<Style> *list, qsizetype index)
{
    return static_cast<StyleList *>(list->data)->value(index);
}

void StyleCascade::clearList(QQmlListProperty<Style> *list)
{
    auto *self = static_cast<StyleCascade *>(list->object);
    auto *entries = static_cast<StyleList *>(list->data);
    entries->clear();
    self->listEdited(entries);
}

// Reconnecting is only flagged here, so appending ten styles in a row costs one pass of
// reconnectStyles() in the next resolve(), not ten.
void StyleCascade::listEdited(StyleList *list)
{
    m_reconnectNeeded = true;
    invalidateLayers();
    if (list == &m_base)
        emit baseChanged();
    else if (list == &m_styles)
        emit stylesChanged();
    else
        emit overridesChanged();
    m_dirty = true;
    // Before completion nothing is queued; componentComplete() resolves whatever the lists hold by
    // then.
    if (m_complete)
        scheduleResolve();
}

// Inputs

void StyleCascade::setState(StyleState::State state)
{
    // An equal value still matters when no state was set: an explicit Idle ends the walk in
    // effectiveState(), where an inherited state would have come through.
    if (m_stateSet && m_state == state)
        return;
    m_state = state;
    m_stateSet = true;
    emit stateChanged();
    // No cache is cleared, because the state is part of valueKey() and a return to an earlier
    // state can reuse its entry.
    resolveAndNotify();
}

void StyleCascade::resetState()
{
    if (!m_stateSet)
        return;
    m_stateSet = false;
    emit stateChanged();
    resolveAndNotify();
}

void StyleCascade::setPart(StylePart::Part part)
{
    if (m_part == part)
        return;
    m_part = part;
    emit partChanged();
    // Neither cache key contains the part, so entries built for the old part would otherwise be
    // taken for the new one.
    invalidateLayers();
    resolveAndNotify();
}

void StyleCascade::setParentCascade(StyleCascade *cascade)
{
    if (cascade == m_parent.data())
        return;
    // A chain that closed on itself would make every walk up it endless.
    for (const StyleCascade *up = cascade; up; up = up->m_parent.data()) {
        if (up == this) {
            qCWarning(styleLog) << "StyleCascade parentCascade refused, it would close a cycle:" << parent();
            return;
        }
    }
    // Without this the former parent's signals would go on resolving this cascade.
    disconnect(m_parentResolvedConnection);
    disconnect(m_parentLayersConnection);
    disconnect(m_parentDestroyedConnection);
    m_parent = cascade;
    if (cascade) {
        // A direct connection runs the child's resolve inside the parent's emit, before the write
        // that caused it returns.
        m_parentResolvedConnection = connect(cascade, &StyleCascade::resolved, this,
                                             &StyleCascade::resolveAndNotify, Qt::DirectConnection);
        m_parentLayersConnection = connect(cascade, &StyleCascade::layersChanged, this,
                                           &StyleCascade::onLayersInvalidated, Qt::DirectConnection);
        // Layers gathered from a parent that is gone must not be reused.
        m_parentDestroyedConnection = connect(cascade, &QObject::destroyed, this,
                                              &StyleCascade::onLayersInvalidated, Qt::DirectConnection);
    }
    emit parentCascadeChanged();
    // The cache keys do not identify the parent either, only its state.
    invalidateLayers();
    resolveAndNotify();
}

// The nearest cascade with a state of its own wins, starting here. If neither this one nor its
// parent has one but the grandparent is ActiveHover, the result is ActiveHover.
int StyleCascade::effectiveState() const
{
    for (const StyleCascade *cascade = this; cascade; cascade = cascade->m_parent.data()) {
        if (cascade->m_stateSet)
            return cascade->m_state;
    }
    return StyleState::Idle;
}

// The weak pointer turns null when the parent is destroyed, and from then on the part selects no
// rules.
bool StyleCascade::partOfLiveParent() const
{
    return m_parent && m_part != StylePart::None;
}

// Packs both states into one number: own state 2 and parent state 3 give 2 * 7 + 3 = 17. Pairs
// stay distinct only while the parent's state lies between 0 and 6; a wider range needs a larger
// factor.
int StyleCascade::valueKey() const
{
    return effectiveState() * 7 + (partOfLiveParent() ? m_parent->effectiveState() : 0);
}

// The own state is left out because layers are gathered without regard to it; applyStyle() filters
// by it later.
int StyleCascade::layerKey() const
{
    return partOfLiveParent() ? m_parent->effectiveState() : 0;
}

// Parser status

void StyleCascade::classBegin() {}

void StyleCascade::componentComplete()
{
    m_complete = true;
    resolveAndNotify();
}

// Resolution

void StyleCascade::resolveAndNotify()
{
    if (!m_complete)
        return;
    // The parent sends resolved() on its first run, which calls this again.
    if (m_parent && !m_parent->m_complete)
        return;

    // Compare with what was last announced. If a getter has resolved since, m_values is already
    // new and only the snapshot holds the older values.
    StyleValues old;
    if (m_snapshot) {
        old = std::move(*m_snapshot);
        m_snapshot.reset();
    } else {
        old = m_values;
    }
    resolve();

    // All values are in place before the first signal, so a handler reading several outputs sees
    // one consistent result.
    bool anyChanged = false;
    for (int index = 0; index < outputCount; ++index) {
        if (!outputEqual(index, old, m_values)) {
            anyChanged = true;
            emitOutputChange(index);
        }
    }

    // Children pick part rules by this cascade's state, so a state change is passed on even if no
    // output here differs. The first run signals regardless, which releases children waiting for
    // it.
    const int state = effectiveState();
    if (!m_announced || state != m_lastAnnouncedState) {
        m_announced = true;
        m_lastAnnouncedState = state;
        emit resolved();
    } else if (anyChanged) {
        emit resolved();
    }
}

// Called from the getters, so it sends no output signals. The snapshot stays behind for
// resolveAndNotify() to compare and announce.
void StyleCascade::ensureResolved()
{
    if (!m_dirty || !m_complete)
        return;
    if (m_parent && !m_parent->m_complete)
        return;
    // A snapshot already there is kept, as it holds the values last announced.
    if (!m_snapshot)
        m_snapshot = std::make_unique<StyleValues>(m_values);
    resolve();
}

void StyleCascade::scheduleResolve()
{
    if (m_resolveQueued)
        return;
    m_resolveQueued = true;
    // With this object as context, Qt drops the queued call if the cascade is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before resolving, so an edit made by a signal handler during the run can
            // queue another.
            m_resolveQueued = false;
            // A snapshot without the dirty flag means a getter has resolved but the change is not
            // yet announced. With neither, a direct call has already done the work.
            if (m_dirty || m_snapshot)
                resolveAndNotify();
        },
        Qt::QueuedConnection);
}

// A style present in two lists is connected twice, which only repeats the invalidation;
// scheduleResolve() still queues one run.
void StyleCascade::reconnectStyles()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_styleConnections))
        disconnect(connection);
    m_styleConnections.clear();
    for (const StyleList *list : {&m_base, &m_styles, &m_overrides}) {
        for (const QPointer<Style> &style : *list) {
            if (!style)
                continue;
            m_styleConnections.append(
                connect(style, &Style::changed, this, &StyleCascade::onLayersInvalidated));
            m_styleConnections.append(
                connect(style, &QObject::destroyed, this, &StyleCascade::onLayersInvalidated));
        }
    }
}

void StyleCascade::resolve()
{
    if (m_reconnectNeeded) {
        m_reconnectNeeded = false;
        reconnectStyles();
    }

    // An empty base list and one holding only destroyed styles both count as missing.
    if (!m_missingBaseWarned && !m_parent
        && std::none_of(m_base.cbegin(), m_base.cend(), [](const QPointer<Style> &s) { return !s.isNull(); })) {
        m_missingBaseWarned = true;
        qCWarning(styleLog) << "StyleCascade without a base style:" << parent();
    }

    // Has to precede the lookup, or a hit could return values taken from a destroyed style.
    dropCachesOfGoneStyles();

    const int key = valueKey();
    const auto hit = std::find_if(m_valueCache.cbegin(), m_valueCache.cend(),
                                  [key](const ValueEntry &entry) { return entry.key == key; });
    StyleValues values;
    if (hit != m_valueCache.cend()) {
        values = hit->values;
    } else {
        const int state = effectiveState();
        // A copy: applying may not change the cache, but keep the walk safe anyway.
        const StyleList layerList = layers();
        for (const QPointer<Style> &layer : layerList) {
            if (!layer)
                continue;
            VisitStack stack;
            applyStyle(values, layer, state, stack);
        }
        // Stored before the parent's fonts are mixed in, so the entry stays valid when only those
        // fonts change.
        m_valueCache.push_back({key, values});
    }

    if (m_parent) {
        // The parent may itself be dirty, and its m_values would then be out of date.
        m_parent->ensureResolved();
        // Fonts inherit field by field: a parent with size 14 and a weight, under a child with
        // size 12, gives size 12 and the parent's weight. Other outputs are not inherited this
        // way.
        StyleFont text = m_parent->m_values.text;
        StyleFont::overlay(text, values.text);
        values.text = text;
        StyleFont icon = m_parent->m_values.icon;
        StyleFont::overlay(icon, values.icon);
        values.icon = icon;
    }
    // An icon of size 16 without a line height gets 16. The test is for presence, so a line height
    // explicitly set to 0 stays.
    if (!values.icon.m_lineHeight && values.icon.m_size)
        values.icon.m_lineHeight = values.icon.m_size;

    m_values = std::move(values);
    m_dirty = false;
    m_resolvedOnce = true;
}

// The caches keep weak references; a layer whose Style has gone invalidates
// them, so nothing built from a destroyed Style is reused.
bool StyleCascade::dropCachesOfGoneStyles()
{
    for (const LayerEntry &entry : m_layerCache) {
        for (const QPointer<Style> &layer : entry.layers) {
            if (!layer) {
                // This clears the containers being iterated, so the function must return right
                // after it.
                invalidateLayers();
                return true;
            }
        }
    }
    return false;
}

// Order is priority, since later layers overwrite earlier ones: base, the parent's rules for this
// part, styles, overrides. The returned reference points into m_layerCache and dies with its next
// change, so callers copy the list.
const StyleCascade::StyleList &StyleCascade::layers()
{
    dropCachesOfGoneStyles();
    const int key = layerKey();
    for (const LayerEntry &entry : m_layerCache) {
        if (entry.key == key)
            return entry.layers;
    }

    // Built locally because asking the parent for layers can emit layersChanged(), which clears
    // this cascade's caches through onLayersInvalidated().
    StyleList list;
    for (const QPointer<Style> &style : std::as_const(m_base)) {
        if (style)
            list.append(style);
    }
    if (partOfLiveParent()) {
        const int parentState = m_parent->effectiveState();
        const StyleList parentLayers = m_parent->layers();
        for (const QPointer<Style> &parentLayer : parentLayers) {
            if (!parentLayer)
                continue;
            VisitStack stack;
            collectPartRules(parentLayer, m_part, parentState, list, stack);
        }
    }
    for (const StyleList *styles : {&m_styles, &m_overrides}) {
        for (const QPointer<Style> &style : *styles) {
            if (style)
                list.append(style);
        }
    }
    m_layerCache.push_back({key, std::move(list)});
    return m_layerCache.back().layers;
}

// Searches one parent layer for rules aimed at the given part. Enclosing styles must match the
// parent's state, and included styles come first so the including style's rules win.
void StyleCascade::collectPartRules(Style *style, int part, int parentState, StyleList &list,
                                    VisitStack &stack)
{
    if (!appliesIn(style, parentState))
        return;
    if (!enterStyle(style, stack))
        return;
    for (const QPointer<Style> &include : style->includeList()) {
        if (include)
            collectPartRules(include, part, parentState, list, stack);
    }
    for (const QPointer<Style> &rule : style->ruleList()) {
        if (!rule)
            continue;
        // The matching rule's own state is not tested here; applyStyle() tests it against the
        // child's state. A rule without a part is only a wrapper to search, and rules for other
        // parts are skipped.
        if (rule->part() == part)
            list.append(rule);
        else if (rule->part() == StylePart::None)
            collectPartRules(rule, part, parentState, list, stack);
    }
    stack.entries.removeLast();
}

// Applies includes, then the style's own values, then its rules. With gap 4 in an include, 6 in
// the style and 8 in a rule, the result is 8, or 6 if the rule's state does not match.
void StyleCascade::applyStyle(StyleValues &values, Style *style, int state, VisitStack &stack)
{
    if (!appliesIn(style, state))
        return;
    if (!enterStyle(style, stack))
        return;
    for (const QPointer<Style> &include : style->includeList()) {
        if (include)
            applyStyle(values, include, state, stack);
    }
    StyleValues::overlay(values, style->values());
    for (const QPointer<Style> &rule : style->ruleList()) {
        if (rule && rule->part() == StylePart::None)
            applyStyle(values, rule, state, stack);
    }
    // Each successful enterStyle() needs this pop, or a sibling sharing the style would be taken
    // for a cycle.
    stack.entries.removeLast();
}

bool StyleCascade::enterStyle(Style *style, VisitStack &stack)
{
    if (std::find(stack.entries.cbegin(), stack.entries.cend(), style) != stack.entries.cend()) {
        if (!reportedCycles().contains(style)) {
            reportedCycles().insert(style);
            qCWarning(styleLog) << "Style include cycle at" << style << "- skipped";
        }
        // Only this visit is skipped; the rest of the walk goes on.
        return false;
    }
    stack.entries.append(style);
    return true;
}

// Children hold layers gathered from this cascade, so the signal makes them clear their caches and
// pass it on to their own children.
void StyleCascade::invalidateLayers()
{
    m_valueCache.clear();
    m_layerCache.clear();
    emit layersChanged();
}

void StyleCascade::onLayersInvalidated()
{
    invalidateLayers();
    m_dirty = true;
    if (m_complete)
        scheduleResolve();
}

// Outputs

void StyleCascade::emitOutputChange(int index)
{
    switch (index) {
    case 0: emit backgroundChanged(); break;
    case 1: emit textChanged(); break;
    case 2: emit iconChanged(); break;
    case 3: emit placeholderChanged(); break;
    case 4: emit selectionChanged(); break;
    case 5: emit selectedTextChanged(); break;
    case 6: emit accentChanged(); break;
    case 7: emit fillChanged(); break;
    case 8: emit highlightChanged(); break;
    case 9: emit dimChanged(); break;
    case 10: emit borderChanged(); break;
    case 11: emit radiusChanged(); break;
    case 12: emit paddingChanged(); break;
    case 13: emit spacingChanged(); break;
    case 14: emit widthChanged(); break;
    case 15: emit heightChanged(); break;
    case 16: emit gapChanged(); break;
    case 17: emit thicknessChanged(); break;
    case 18: emit maximumLineCountChanged(); break;
    case 19: emit glyphChanged(); break;
    }
}

// Silent before the first resolve, when unset only means not yet known. Afterwards an output warns
// once per cascade: index 3 uses bit 1 << 3 = 8.
void StyleCascade::warnUnset(int index, bool set, const char *name)
{
    if (set || !m_resolvedOnce)
        return;
    const quint64 bit = quint64(1) << index;
    if (m_warnedOutputs & bit)
        return;
    m_warnedOutputs |= bit;
    qCWarning(styleLog) << "No style sets" << name << "for" << parent() << "part" << StylePart::Part(m_part);
}

// Warns once per output and field pair, so output "border" with field "color" is remembered as
// "border.color".
void StyleCascade::warnUnsetField(const char *output, const char *field)
{
    if (!m_warnedFields)
        m_warnedFields = std::make_unique<QSet<QByteArray>>();
    const QByteArray key = QByteArray(output) + '.' + field;
    if (m_warnedFields->contains(key))
        return;
    m_warnedFields->insert(key);
    qCWarning(styleLog) << "No style sets" << key.constData() << "for" << parent() << "part"
                        << StylePart::Part(m_part);
}

template<typename T>
T StyleCascade::group(const T &value, int index, const char *name)
{
    // Warns here only if the whole group is unset. A partly set group is tagged with its owner
    // instead, so reading one of its unset fields can warn by name.
    warnUnset(index, value.anySet(), name);
    T copy = value;
    if (m_resolvedOnce && !copy.allSet()) {
        copy.m_owner.cascade = this;
        copy.m_owner.property = name;
    }
    return copy;
}

// An unset colour reads as an invalid QColor, not as black or transparent.
#define ORVEX_CASCADE_COLOR(index, name) \
    QColor StyleCascade::name() \
    { \
        ensureResolved(); \
        warnUnset(index, m_values.name.has_value(), outputNames[index]); \
        return m_values.name.value_or(QColor()); \
    }

ORVEX_CASCADE_COLOR(0, background)
ORVEX_CASCADE_COLOR(3, placeholder)
ORVEX_CASCADE_COLOR(4, selection)
ORVEX_CASCADE_COLOR(5, selectedText)
ORVEX_CASCADE_COLOR(6, accent)
ORVEX_CASCADE_COLOR(7, fill)
ORVEX_CASCADE_COLOR(8, highlight)
ORVEX_CASCADE_COLOR(9, dim)
#undef ORVEX_CASCADE_COLOR

#define ORVEX_CASCADE_INT(index, name) \
    int StyleCascade::name() \
    { \
        ensureResolved(); \
        warnUnset(index, m_values.name.has_value(), outputNames[index]); \
        return m_values.name.value_or(0); \
    }

ORVEX_CASCADE_INT(16, gap)
ORVEX_CASCADE_INT(17, thickness)
ORVEX_CASCADE_INT(18, maximumLineCount)
#undef ORVEX_CASCADE_INT

QString StyleCascade::glyph()
{
    ensureResolved();
    warnUnset(19, m_values.glyph.has_value(), outputNames[19]);
    return m_values.glyph.value_or(QString());
}

#define ORVEX_CASCADE_GROUP(index, Type, name) \
    Type StyleCascade::name() \
    { \
        ensureResolved(); \
        return group(m_values.name, index, outputNames[index]); \
    }

ORVEX_CASCADE_GROUP(1, StyleFont, text)
ORVEX_CASCADE_GROUP(2, StyleFont, icon)
ORVEX_CASCADE_GROUP(10, StyleBorder, border)
ORVEX_CASCADE_GROUP(11, StyleRadius, radius)
ORVEX_CASCADE_GROUP(12, StylePadding, padding)
ORVEX_CASCADE_GROUP(13, StyleSpacing, spacing)
ORVEX_CASCADE_GROUP(14, StyleWidth, width)
ORVEX_CASCADE_GROUP(15, StyleHeight, height)
#undef ORVEX_CASCADE_GROUP
