#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QWindow;
QT_END_NAMESPACE

namespace UIComponents {
class EyeDropperEventFilter;
enum class EyeDropperLeaveMode;
} // namespace UIComponents

namespace QmlComponents {

// Takes a colour from anywhere on the screen for a QML colour picker: the
// platform's picker when there is one, otherwise a magnifier cursor over a
// grabbed window.
class EyeDropper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit EyeDropper(QObject *parent = nullptr);
    ~EyeDropper() override;

    bool isActive() const { return m_active; }

    Q_INVOKABLE void invoke();

    void leaveEyeDropperMode(const QPoint &position, UIComponents::EyeDropperLeaveMode mode);

signals:
    void currentColorChanged(const QColor &color);
    void rejected();
    void activeChanged();

private:
    void updateCursor(const QPoint &position);

    std::unique_ptr<UIComponents::EyeDropperEventFilter> m_eventFilter;
    QPointer<QWindow> m_window;
    QColor m_currentColor;
    bool m_active = false;
    // What the grab path took, so that leaving gives back only that.
    bool m_grabbed = false;
    bool m_cursorPushed = false;
    QPointer<QObject> m_platformPicker;
};

} // namespace QmlComponents
