#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace TileManagement {

// Tells QML about the main window: the close that starts quitting and the
// visibility of its native window.
class MainWindowObserver : public QObject
{
    Q_OBJECT

public:
    MainWindowObserver();
    ~MainWindowObserver() override;

    void setWindow(QWidget *window);
    bool attachToWindowHandle();
    void detach();

    // The observer of the running plugin, for the QML singleton's factory.
    static MainWindowObserver *current();
    static void setCurrent(MainWindowObserver *observer);

signals:
    void aboutToQuit();
    void mainWindowVisibleChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace TileManagement
