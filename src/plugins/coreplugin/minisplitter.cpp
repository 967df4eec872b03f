/*
 * Gives the docking system's splitter handles that are filled with a theme colour. The style
 * chosen in the constructor is passed on to each handle as it is created, and the handle picks its
 * colour from it on every paint, so a theme change shows at the next repaint. A further splitter
 * holds the first pane's width and lets the second take up the change.
 */
#include "minisplitter.h"

#include <utils/theme/theme.h>

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace Core {

MiniSplitter::MiniSplitter(QWidget *parent, SplitterStyle style)
    : MiniSplitter(Qt::Horizontal, parent, style)
{}

MiniSplitter::MiniSplitter(Qt::Orientation orientation, QWidget *parent, SplitterStyle style)
    : ::MiniSplitter(orientation, parent)
    , m_style(style)
{}

QSplitterHandle *MiniSplitter::createHandle()
{
    return new Internal::MiniSplitterHandle(orientation(), this, m_style == Light);
}

namespace Internal {

MiniSplitterHandle::MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent, bool lightColored)
    : ::MiniSplitterHandle(orientation, parent)
    , m_lightColored(lightColored)
{}

void MiniSplitterHandle::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const Utils::Theme *theme = Utils::mavrenTheme();
    const QColor color = theme ? theme->color(m_lightColored ? Utils::Theme::FancyToolBarSeparatorColor
                                                             : Utils::Theme::SplitterColor)
                               : palette().color(QPalette::Mid);
    painter.fillRect(event->rect(), color);
}

FirstPaneFixedSplitter::FirstPaneFixedSplitter(QWidget *parent)
    : MiniSplitter(Qt::Horizontal, parent, Light)
{}

// With panes of 200 and 300, a new width of 600 gives 200 and 400, and 150 gives 150 and 0. The
// sizes are set before the base class handles the event, so it does not share out the change in
// proportion.
void FirstPaneFixedSplitter::resizeEvent(QResizeEvent *event)
{
    const QList<int> current = sizes();
    if (!current.isEmpty()) {
        const int width = event->size().width();
        const int first = std::min(current.first(), width);
        setSizes({first, std::max(0, width - first)});
    }
    MiniSplitter::resizeEvent(event);
}

} // namespace Internal
} // namespace Core
