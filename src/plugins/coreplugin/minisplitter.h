#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace Core {

// A splitter with one-pixel, theme-coloured handles for panels that sit side
// by side without a visible gap.
class MiniSplitter : public QSplitter
{
public:
    enum SplitterStyle { Dark = 0, Light = 1 };

    explicit MiniSplitter(QWidget *parent = nullptr, SplitterStyle style = Dark);
    explicit MiniSplitter(Qt::Orientation orientation, QWidget *parent = nullptr, SplitterStyle style = Dark);

    SplitterStyle splitterStyle() const { return m_style; }

protected:
    QSplitterHandle *createHandle() override;

private:
    void setUp();

    SplitterStyle m_style = Dark;
};

namespace Internal {

// Paints inside its contents rectangle only, but takes the mouse across its
// whole area.
class MiniSplitterHandle : public QSplitterHandle
{
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent, bool lightColored = false);

    bool isLightColored() const { return m_lightColored; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lightColored = false;
};

// Keeps the first pane's width when the splitter is resized.
class FirstPaneFixedSplitter : public MiniSplitter
{
public:
    explicit FirstPaneFixedSplitter(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace Internal
} // namespace Core
