#include "styledminisplitter.h"

#include <QResizeEvent>
#include <QSplitterHandle>

namespace {

// Masked to its contents so that it paints one pixel, while the mouse still
// reaches it beyond the mask.
class MiniSplitterHandle : public QSplitterHandle
{
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent)
        : QSplitterHandle(orientation, parent)
    {
        setMask(QRegion(contentsRect()));
        setAttribute(Qt::WA_MouseNoMask, true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        setMask(QRegion(contentsRect()));
        QSplitterHandle::resizeEvent(event);
    }
};

} // namespace

MiniSplitter::MiniSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(1);
    setChildrenCollapsible(false);
    setProperty("minisplitter", true);
}

QSplitterHandle *MiniSplitter::createHandle()
{
    return new MiniSplitterHandle(orientation(), this);
}
