#pragma once

#include <QSplitter>
#include <QStringView>

class QAction;

namespace ADS {

struct DockSplitterPrivate;

// The splitter of the docking layout, with a closed state that the layout
// file keeps and that panel-toggle actions drive.
class DockSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit DockSplitter(QWidget *parent = nullptr);
    DockSplitter(Qt::Orientation orientation, QWidget *parent);
    ~DockSplitter() override;

    bool hasShownChild() const;
    bool isClosed() const;
    void setClosed(bool closed);
    void reopen();

signals:
    void closedChanged(bool closed);

private:
    DockSplitterPrivate *d;
};

DockSplitter *makeDockSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);
DockSplitter *enclosingSplitter(QWidget *widget);
void hideEmptySplitterChain(DockSplitter *splitter);
// Binds a checkable action to the dock splitter of the manager's tree with the name.
void bindSplitterAction(QWidget *dockManager, QAction *action, QStringView splitterName);

} // namespace ADS
