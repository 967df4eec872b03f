#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// A splitter with one-pixel handles that the application style draws thin.
class MiniSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit MiniSplitter(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;
};

// Masked to its contents so that it paints one pixel, while the mouse still
// reaches the grab margins beyond the mask.
class MiniSplitterHandle : public QSplitterHandle
{
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
