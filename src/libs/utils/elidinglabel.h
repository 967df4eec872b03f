/*
 * Declares a QLabel that elides its text while painting and combines the full text with an
 * optional extra tool tip.
 */
#pragma once

#include <QLabel>

namespace Utils {

// A label that shortens its text to the width it has; a shortened label
// shows the full text in its tool tip.
class ElidingLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode DESIGNABLE true)
    Q_PROPERTY(QString additionalToolTip READ additionalToolTip WRITE setAdditionalToolTip)
    Q_PROPERTY(QString additionalToolTipSeparator READ additionalToolTipSeparator
                   WRITE setAdditionalToolTipSeparator)

public:
    explicit ElidingLabel(QWidget *parent = nullptr);
    explicit ElidingLabel(const QString &text, QWidget *parent = nullptr);

    Qt::TextElideMode elideMode() const { return m_elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    QString additionalToolTip() const { return m_additionalToolTip; }
    // Only stored here; the tool tip picks it up when updateToolTip() next runs, normally with the
    // next paint.
    void setAdditionalToolTip(const QString &toolTip) { m_additionalToolTip = toolTip; }
    QString additionalToolTipSeparator() const { return m_additionalToolTipSeparator; }
    void setAdditionalToolTipSeparator(const QString &separator) { m_additionalToolTipSeparator = separator; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Takes the full text of a shortened label, or an empty string if all of it is visible. The
    // additional tool tip follows after the separator, or stands alone.
    void updateToolTip(const QString &elidedText);

    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    QString m_additionalToolTip;
    QString m_additionalToolTipSeparator = QStringLiteral("\n\n");
};

} // namespace Utils
