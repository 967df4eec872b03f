#pragma once

#include <QSplitter>

// A splitter with one-pixel handles that the application style draws thin.
class MiniSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit MiniSplitter(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;
};
