/*
 * Declares a node in a graph of styles that QML can fill in. Each node keeps its own values, its
 * selector and two lists of other nodes, and it does not merge them: code that resolves a style
 * reads values(), ruleList() and includeList(). Setters report a change only if the stored value
 * differs. A change in a listed node is passed on by each node that lists it, so listening to the
 * top one is enough.
 */
#pragma once

#include "stylevalues.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

// One style rule: optional values, a selector (state and part), nested rules
// and included styles. Anything that changes in it or below it surfaces as
// its one signal changed().
class Style : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "rules")

    Q_PROPERTY(StyleState::State state READ state WRITE setState NOTIFY changed FINAL)
    Q_PROPERTY(StylePart::Part part READ part WRITE setPart NOTIFY changed FINAL)
    Q_PROPERTY(QQmlListProperty<Style> rules READ rules FINAL)
    Q_PROPERTY(QQmlListProperty<Style> includes READ includes FINAL)
    Q_PROPERTY(QColor background READ background WRITE setBackground RESET resetBackground NOTIFY changed FINAL)
    Q_PROPERTY(StyleFont text READ text WRITE setText RESET resetText NOTIFY changed FINAL)
    Q_PROPERTY(StyleFont icon READ icon WRITE setIcon RESET resetIcon NOTIFY changed FINAL)
    Q_PROPERTY(QColor placeholder READ placeholder WRITE setPlaceholder RESET resetPlaceholder NOTIFY changed FINAL)
    Q_PROPERTY(QColor selection READ selection WRITE setSelection RESET resetSelection NOTIFY changed FINAL)
    Q_PROPERTY(QColor selectedText READ selectedText WRITE setSelectedText RESET resetSelectedText NOTIFY changed FINAL)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent RESET resetAccent NOTIFY changed FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill RESET resetFill NOTIFY changed FINAL)
    Q_PROPERTY(QColor highlight READ highlight WRITE setHighlight RESET resetHighlight NOTIFY changed FINAL)
    Q_PROPERTY(QColor dim READ dim WRITE setDim RESET resetDim NOTIFY changed FINAL)
    Q_PROPERTY(StyleBorder border READ border WRITE setBorder RESET resetBorder NOTIFY changed FINAL)
    Q_PROPERTY(StyleRadius radius READ radius WRITE setRadius RESET resetRadius NOTIFY changed FINAL)
    Q_PROPERTY(StylePadding padding READ padding WRITE setPadding RESET resetPadding NOTIFY changed FINAL)
    Q_PROPERTY(StyleSpacing spacing READ spacing WRITE setSpacing RESET resetSpacing NOTIFY changed FINAL)
    Q_PROPERTY(StyleWidth width READ width WRITE setWidth RESET resetWidth NOTIFY changed FINAL)
    Q_PROPERTY(StyleHeight height READ height WRITE setHeight RESET resetHeight NOTIFY changed FINAL)
    Q_PROPERTY(int gap READ gap WRITE setGap RESET resetGap NOTIFY changed FINAL)
    Q_PROPERTY(int thickness READ thickness WRITE setThickness RESET resetThickness NOTIFY changed FINAL)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount RESET resetMaximumLineCount NOTIFY changed FINAL)
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph RESET resetGlyph NOTIFY changed FINAL)

public:
    explicit Style(QObject *parent = nullptr);
    ~Style() override;

    // The selector is kept as an int and cast back to its enum here.
    StyleState::State state() const { return StyleState::State(m_state); }
    void setState(StyleState::State state);
    StylePart::Part part() const { return StylePart::Part(m_part); }
    void setPart(StylePart::Part part);

    // The list properties have no notify signal of their own, but appending and clearing through
    // them emits changed().
    QQmlListProperty<Style> rules();
    QQmlListProperty<Style> includes();
    // Adds to the list without taking ownership; the Style must be kept alive elsewhere.
    void appendRule(Style *rule);
    void appendInclude(Style *include);
    // Entries can be null once their Style is deleted, so check each one before use.
    const QList<QPointer<Style>> &ruleList() const { return m_rules; }
    const QList<QPointer<Style>> &includeList() const { return m_includes; }

    // The only access that tells an unset colour, number or glyph from one set to its default.
    const StyleValues &values() const { return m_values; }

    // This and the other colour getters return an invalid QColor while the value is unset.
    QColor background() const;
    void setBackground(const QColor &color);
    void resetBackground();
    // Group getters return a copy; changing it has no effect until it is passed to the setter.
    StyleFont text() const { return m_values.text; }
    void setText(const StyleFont &font);
    void resetText();
    StyleFont icon() const { return m_values.icon; }
    void setIcon(const StyleFont &font);
    void resetIcon();
    QColor placeholder() const;
    void setPlaceholder(const QColor &color);
    void resetPlaceholder();
    QColor selection() const;
    void setSelection(const QColor &color);
    void resetSelection();
    QColor selectedText() const;
    void setSelectedText(const QColor &color);
    void resetSelectedText();
    QColor accent() const;
    void setAccent(const QColor &color);
    void resetAccent();
    QColor fill() const;
    void setFill(const QColor &color);
    void resetFill();
    QColor highlight() const;
    void setHighlight(const QColor &color);
    void resetHighlight();
    QColor dim() const;
    void setDim(const QColor &color);
    void resetDim();
    StyleBorder border() const { return m_values.border; }
    void setBorder(const StyleBorder &border);
    void resetBorder();
    StyleRadius radius() const { return m_values.radius; }
    void setRadius(const StyleRadius &radius);
    void resetRadius();
    StylePadding padding() const { return m_values.padding; }
    void setPadding(const StylePadding &padding);
    void resetPadding();
    StyleSpacing spacing() const { return m_values.spacing; }
    void setSpacing(const StyleSpacing &spacing);
    void resetSpacing();
    StyleWidth width() const { return m_values.width; }
    void setWidth(const StyleWidth &width);
    void resetWidth();
    StyleHeight height() const { return m_values.height; }
    void setHeight(const StyleHeight &height);
    void resetHeight();
    // The int getters return 0 both for an unset value and for a stored 0; values() tells them
    // apart.
    int gap() const;
    void setGap(int gap);
    void resetGap();
    int thickness() const;
    void setThickness(int thickness);
    void resetThickness();
    int maximumLineCount() const;
    void setMaximumLineCount(int count);
    void resetMaximumLineCount();
    // Empty while unset.
    QString glyph() const;
    void setGlyph(const QString &glyph);
    void resetGlyph();

signals:
    // Carries no hint of what changed or where, so a listener has to read again whatever it uses.
    void changed();

private:
    enum class ListKind { Rules, Includes };
    // Callbacks for QQmlListProperty. They are static and find their Style and list through the
    // property's object and data pointers.
    static void appendTo(QQmlListProperty<Style> *list, Style *style);
    static qsizetype countOf(QQmlListProperty<Style> *list);
    static Style *styleAt(QQmlListProperty<Style> *list, qsizetype index);
    static void clearList(QQmlListProperty<Style> *list);

    // Every change has to be reported through this and not by emitting changed() directly, as the
    // guard against cycles sits here.
    void emitChanged();
    // Has to follow each change to m_rules or m_includes, or new children go unheard and removed
    // ones are still heard.
    void reconnectChildren();
    // The templates are defined in style.cpp, which is enough because they are private and used
    // only there.
    template<typename T>
    void write(std::optional<T> &field, const T &value);
    template<typename T>
    void reset(std::optional<T> &field);
    // For groups, which count as unset when they equal a default-constructed T.
    template<typename T>
    void writeGroup(T &group, const T &value);
    template<typename T>
    void resetGroup(T &group);

    StyleValues m_values;
    // QPointer turns null when its Style is deleted, so no entry dangles; the entry itself stays
    // and still counts in the list's size.
    QList<QPointer<Style>> m_rules;
    QList<QPointer<Style>> m_includes;
    // Handles of the connections to the children in both lists, kept so that exactly these can be
    // cut again.
    QList<QMetaObject::Connection> m_childConnections;
    // A Style that names no state or part keeps these defaults; setting the same value again emits
    // nothing.
    int m_state = StyleState::Any;
    int m_part = StylePart::None;
    // True only while changed() is being emitted. A value that a listener sets on this Style
    // meanwhile is stored without a second signal.
    bool m_emitting = false;
};
