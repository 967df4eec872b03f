/*
 * Declares an action that builds its text from a template and a parameter, with its settings
 * available as Qt properties.
 */
#pragma once

#include <QAction>
#include <QChar>

namespace Utils {

// An action whose text names a parameter ("Close %1") and which may be
// enabled only while there is one.
class Action : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)
    Q_PROPERTY(QString parameterText READ parameterText WRITE setParameterText)
    Q_PROPERTY(EnablingMode enablingMode READ enablingMode WRITE setEnablingMode)
    Q_PROPERTY(QChar iconGlyph READ iconGlyph WRITE setIconGlyph NOTIFY changed)

public:
    // AlwaysEnabled means that setParameter() leaves the enabled state alone, not that it switches
    // the action on.
    enum EnablingMode { AlwaysEnabled, EnabledWithParameter };
    Q_ENUM(EnablingMode)

    explicit Action(QObject *parent = nullptr);

    QString emptyText() const;
    void setEmptyText(const QString &text);

    QString parameterText() const;
    void setParameterText(const QString &text);

    EnablingMode enablingMode() const;
    void setEnablingMode(EnablingMode mode);

    QChar iconGlyph() const;
    // Announced through QAction's changed() signal.
    void setIconGlyph(QChar glyph);

public slots:
    // A slot, so a signal that carries the current name can drive text and enabled state directly.
    void setParameter(const QString &parameter);

private:
    QString m_emptyText;
    QString m_parameterText;
    QChar m_iconGlyph;
    EnablingMode m_enablingMode = AlwaysEnabled;
};

} // namespace Utils
