#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringView>

QT_BEGIN_NAMESPACE
class QPainter;
class QStyleOptionMenuItem;
QT_END_NAMESPACE

namespace Core::Internal {

// Lays out the shortcut text of a menu item, drawing a Backspace key as the
// icon the style object offers for it.
class ShortcutTextLayout
{
public:
    ShortcutTextLayout(const QStyleOptionMenuItem &option, const QString &text);

    // Lays out the text; with a painter also draws it. Returns the size.
    QSize paint(QPainter *painter);
    QSize measuredSize() const { return m_measured; }

    void draw(QStringView run, QPainter *painter);

    QString text;
    bool enabled = false;
    bool selected = false;
    QFont font;
    QFontMetrics metrics;
    int lineHeight = 0;
    int gap = 0;
    QIcon backspaceIcon;
    bool first = true;
    int width = 0;
    int height = 0;
    QSize m_measured;
    QPixmap pixmap;

private:
    void advance(int runWidth, int runHeight);
};

} // namespace Core::Internal
