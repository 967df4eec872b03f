#pragma once

#include <QAction>
#include <QChar>
#include <QPointer>

namespace Utils {

// An action that stands for another one, the current action: it mirrors the
// current action's state and triggering it triggers that action.
class ProxyAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QChar iconGlyph READ iconGlyph WRITE setIconGlyph NOTIFY changed)

public:
    enum Attribute {
        HideWithoutAction = 0x01,
        TracksText = 0x02,
        TracksIcon = 0x04,

        // Shorter names for the same bits.
        Hide = HideWithoutAction,
        UpdateText = TracksText,
        UpdateIcon = TracksIcon,
    };
    Q_DECLARE_FLAGS(Attributes, Attribute)

    explicit ProxyAction(QObject *parent = nullptr);

    void setAction(QAction *action);
    QAction *action() const;

    void setAttribute(Attribute attribute);
    void removeAttribute(Attribute attribute);
    bool hasAttribute(Attribute attribute) const;

    // With it the tool tip also shows the shortcut.
    void setShowShortcut(bool show);
    bool showShortcut() const;

    QChar iconGlyph() const;
    void setIconGlyph(QChar glyph);

    // Copies the state of the action; initialize copies what a command keeps
    // from its first action.
    void update(QAction *action, bool initialize);

signals:
    void currentActionChanged(QAction *action);

private:
    void actionChanged();
    void updateState();
    void updateToolTipWithKeySequence();

    QPointer<QAction> m_action;
    Attributes m_attributes;
    bool m_showShortcut = false;
    QString m_toolTip;
    bool m_block = false;
    QChar m_iconGlyph;
};

} // namespace Utils

Q_DECLARE_OPERATORS_FOR_FLAGS(Utils::ProxyAction::Attributes)
