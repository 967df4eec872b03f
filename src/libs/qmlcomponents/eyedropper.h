#pragma once

#include <uicomponents/screencolorpicking.h>

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace QmlComponents {

// Takes a colour from anywhere on the screen for a QML colour picker, over
// the window that has the focus.
class EyeDropper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit EyeDropper(QObject *parent = nullptr);

    bool isActive() const { return m_picker.isActive(); }

    Q_INVOKABLE void invoke();

    void leaveEyeDropperMode(const QPoint &position, UIComponents::EyeDropperLeaveMode mode);

signals:
    void currentColorChanged(const QColor &color);
    void rejected();
    void activeChanged();

private:
    UIComponents::ScreenColorPicker m_picker;
};

} // namespace QmlComponents
