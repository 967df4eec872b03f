#pragma once

#include <QWidget>

#include <memory>

namespace TileManagement {

class MainWindowPrivate;

// The program's top-level window: a strip of widgets at the top, the dock
// manager in the content area and the status bar in the bottom area.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QWidget *contentArea() const;
    QWidget *bottomArea() const;
    // A negative index or one past the end appends.
    void insertTopAreaWidget(QWidget *widget, int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<MainWindowPrivate> d;
};

} // namespace TileManagement
