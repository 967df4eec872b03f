#include "zodazizedorode.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// Splitters that carry "minisplitter" get a one-pixel handle.
bool isMiniSplitter(const QWidget *widget)
{
    return widget && widget->property("minisplitter").toBool();
}

} // namespace

ZodazizedOrode::ZodazizedOrode(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{}

QSize ZodazizedOrode::sizeFromContents(ContentsType type,
                                       const QStyleOption *option,
                                       const QSize &size,
                                       const QWidget *widget) const
{
    if (type == CT_Splitter && isMiniSplitter(widget))
        return {1, 1};
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void ZodazizedOrode::drawControl(ControlElement element,
                                 const QStyleOption *option,
                                 QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_Splitter && widget && isMiniSplitter(widget->parentWidget())) {
        painter->fillRect(option->rect, option->palette.color(QPalette::Window).darker(130));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
