/*
 * Declares the QML element that holds style lists, computes outputs from them and links to a
 * parent cascade of the same type. Data runs from the three weak lists to m_layerCache, on to
 * m_valueCache, and with the parent's fonts added into m_values, which the getters read. The flags
 * at the end decide when that path is run again. Parent and child communicate through resolved()
 * and layersChanged(), and the child also reads the parent's layers, state and fonts directly.
 */
#pragma once

#include "stylevalues.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class Style;

// Resolves a control's base style, extra styles, overrides, state, part and
// parent cascade into twenty outputs. Resolution is lazy and cached per
// state; list edits are coalesced through the event loop, state changes are
// announced before the write returns.
class StyleCascade : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QQmlListProperty<Style> base READ base NOTIFY baseChanged FINAL)
    Q_PROPERTY(QQmlListProperty<Style> styles READ styles NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QQmlListProperty<Style> overrides READ overrides NOTIFY overridesChanged FINAL)
    Q_PROPERTY(StyleState::State state READ state WRITE setState RESET resetState NOTIFY stateChanged FINAL)
    Q_PROPERTY(StylePart::Part part READ part WRITE setPart NOTIFY partChanged FINAL)
    Q_PROPERTY(StyleCascade *parentCascade READ parentCascade WRITE setParentCascade NOTIFY parentCascadeChanged FINAL)
    Q_PROPERTY(QColor background READ background NOTIFY backgroundChanged FINAL)
    Q_PROPERTY(StyleFont text READ text NOTIFY textChanged FINAL)
    Q_PROPERTY(StyleFont icon READ icon NOTIFY iconChanged FINAL)
    Q_PROPERTY(QColor placeholder READ placeholder NOTIFY placeholderChanged FINAL)
    Q_PROPERTY(QColor selection READ selection NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QColor selectedText READ selectedText NOTIFY selectedTextChanged FINAL)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged FINAL)
    Q_PROPERTY(QColor fill READ fill NOTIFY fillChanged FINAL)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY highlightChanged FINAL)
    Q_PROPERTY(QColor dim READ dim NOTIFY dimChanged FINAL)
    Q_PROPERTY(StyleBorder border READ border NOTIFY borderChanged FINAL)
    Q_PROPERTY(StyleRadius radius READ radius NOTIFY radiusChanged FINAL)
    Q_PROPERTY(StylePadding padding READ padding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(StyleSpacing spacing READ spacing NOTIFY spacingChanged FINAL)
    Q_PROPERTY(StyleWidth width READ width NOTIFY widthChanged FINAL)
    Q_PROPERTY(StyleHeight height READ height NOTIFY heightChanged FINAL)
    Q_PROPERTY(int gap READ gap NOTIFY gapChanged FINAL)
    Q_PROPERTY(int thickness READ thickness NOTIFY thicknessChanged FINAL)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount NOTIFY maximumLineCountChanged FINAL)
    Q_PROPERTY(QString glyph READ glyph NOTIFY glyphChanged FINAL)

public:
    explicit StyleCascade(QObject *parent = nullptr);
    ~StyleCascade() override;

    QQmlListProperty<Style> base();
    QQmlListProperty<Style> styles();
    QQmlListProperty<Style> overrides();
    // The list operations of the three inputs, for native callers.
    void appendBase(Style *style);
    void appendStyle(Style *style);
    void appendOverride(Style *style);
    void clearStyles();

    // Returns the inherited state when none is set here.
    StyleState::State state() const { return StyleState::State(effectiveState()); }
    void setState(StyleState::State state);
    void resetState();
    StylePart::Part part() const { return StylePart::Part(m_part); }
    void setPart(StylePart::Part part);
    StyleCascade *parentCascade() const { return m_parent.data(); }
    void setParentCascade(StyleCascade *cascade);

    int effectiveState() const;

    // The output getters are not const, because reading a dirty cascade resolves it first and may
    // record a warning.
    QColor background();
    StyleFont text();
    StyleFont icon();
    QColor placeholder();
    QColor selection();
    QColor selectedText();
    QColor accent();
    QColor fill();
    QColor highlight();
    QColor dim();
    StyleBorder border();
    StyleRadius radius();
    StylePadding padding();
    StyleSpacing spacing();
    StyleWidth width();
    StyleHeight height();
    int gap();
    int thickness();
    int maximumLineCount();
    QString glyph();

    void classBegin() override;
    void componentComplete() override;

    // Called by a value type handed out by this cascade when an unset field
    // of it is read.
    void warnUnsetField(const char *output, const char *field);

signals:
    void baseChanged();
    void stylesChanged();
    void overridesChanged();
    void stateChanged();
    void partChanged();
    void parentCascadeChanged();
    // Follows the output signals of the same run, and is also sent when only the effective state
    // changed. Child cascades resolve on it.
    void resolved();
    // Sent whenever the caches are cleared, before any new values exist.
    void layersChanged();
    void backgroundChanged();
    void textChanged();
    void iconChanged();
    void placeholderChanged();
    void selectionChanged();
    void selectedTextChanged();
    void accentChanged();
    void fillChanged();
    void highlightChanged();
    void dimChanged();
    void borderChanged();
    void radiusChanged();
    void paddingChanged();
    void spacingChanged();
    void widthChanged();
    void heightChanged();
    void gapChanged();
    void thicknessChanged();
    void maximumLineCountChanged();
    void glyphChanged();

private:
    using StyleList = QList<QPointer<Style>>;
    // Used only by reference in this header, so its definition can stay in the source file.
    struct VisitStack;
    struct ValueEntry
    {
        // Taken from valueKey(), thus covering the own state and, with a part, the parent's.
        int key;
        StyleValues values;
    };
    struct LayerEntry
    {
        int key;
        // Layers not yet filtered by the own state, so one list serves several value entries.
        StyleList layers;
    };

    static void appendTo(QQmlListProperty<Style> *list, Style *style);
    static qsizetype countOf(QQmlListProperty<Style> *list);
    static Style *styleAt(QQmlListProperty<Style> *list, qsizetype index);
    static void clearList(QQmlListProperty<Style> *list);
    void listEdited(StyleList *list);

    void resolveAndNotify();
    void ensureResolved();
    void scheduleResolve();
    void resolve();
    void reconnectStyles();
    const StyleList &layers();
    void collectPartRules(Style *style, int part, int parentState, StyleList &list, VisitStack &stack);
    void applyStyle(StyleValues &values, Style *style, int state, VisitStack &stack);
    // A true result obliges the caller to remove the entry from the stack when done.
    static bool enterStyle(Style *style, VisitStack &stack);
    void invalidateLayers();
    void onLayersInvalidated();
    bool dropCachesOfGoneStyles();
    int valueKey() const;
    int layerKey() const;
    bool partOfLiveParent() const;
    template<typename T>
    T group(const T &value, int index, const char *name);
    void warnUnset(int index, bool set, const char *name);
    void emitOutputChange(int index);

    // Result of the last resolve(), inherited fonts included. Out of date while m_dirty is set.
    StyleValues m_values;
    // The lists do not own their styles. A destroyed style leaves a null entry, which the walks
    // skip.
    StyleList m_base;
    StyleList m_styles;
    StyleList m_overrides;
    // Cleared together with m_layerCache, since its values are built from those layers.
    std::vector<ValueEntry> m_valueCache;
    std::vector<LayerEntry> m_layerCache;
    // Present only between a getter's early resolve and the next resolveAndNotify(), which
    // consumes it.
    std::unique_ptr<StyleValues> m_snapshot;
    QList<QMetaObject::Connection> m_styleConnections;
    // These handles let setParentCascade() cut exactly the links to the old parent.
    QMetaObject::Connection m_parentResolvedConnection;
    QMetaObject::Connection m_parentLayersConnection;
    QMetaObject::Connection m_parentDestroyedConnection;
    QPointer<StyleCascade> m_parent;
    // Has meaning only while m_stateSet is true; resetState() leaves the old value in place.
    int m_state = StyleState::Idle;
    bool m_stateSet = false;
    // Holds the effective state, so a change inherited from an ancestor is noticed too.
    int m_lastAnnouncedState = StyleState::Idle;
    // False until the first resolved() signal, which is sent even if no output changed.
    bool m_announced = false;
    int m_part = StylePart::None;
    // One bit per output index, which limits the outputs to 64.
    quint64 m_warnedOutputs = 0;
    // Created at the first warning, so a cascade without one carries just a null pointer.
    std::unique_ptr<QSet<QByteArray>> m_warnedFields;
    // Set by componentComplete() and not cleared again. A cascade created from C++ stays
    // unresolved until that method is called.
    bool m_complete = false;
    // Set by list edits, style changes and changes in the parent's layers. Writes to state, part
    // or parent resolve directly without it.
    bool m_dirty = false;
    bool m_resolveQueued = false;
    // Set by list edits and consumed by resolve(), which then renews the style connections.
    bool m_reconnectNeeded = false;
    bool m_missingBaseWarned = false;
    // Keeps the unset warnings quiet while there is no result to judge.
    bool m_resolvedOnce = false;
};
