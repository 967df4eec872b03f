#pragma once

#include <advanceddockingsystem/styledminisplitter.h>

namespace Core {

// The docking system's mini splitter with handles in the theme's splitter
// colour, for panels that sit side by side without a visible gap.
class MiniSplitter : public ::MiniSplitter
{
public:
    enum SplitterStyle { Dark = 0, Light = 1 };

    explicit MiniSplitter(QWidget *parent = nullptr, SplitterStyle style = Dark);
    explicit MiniSplitter(Qt::Orientation orientation, QWidget *parent = nullptr, SplitterStyle style = Dark);

    SplitterStyle splitterStyle() const { return m_style; }

protected:
    QSplitterHandle *createHandle() override;

private:
    SplitterStyle m_style = Dark;
};

namespace Internal {

// Fills its one pixel with the theme colour instead of the style's drawing.
class MiniSplitterHandle : public ::MiniSplitterHandle
{
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent, bool lightColored = false);

    bool isLightColored() const { return m_lightColored; }

protected:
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
