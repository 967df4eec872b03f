#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QStyle>

QT_BEGIN_NAMESPACE
class QBrush;
class QImage;
class QLinearGradient;
class QPen;
class QRect;
class QPainter;
class QRectF;
class QStyleOption;
QT_END_NAMESPACE

// Drawing and font helpers shared by the widget styles, tool bars and canvas.
namespace Utils::StyleHelper {

enum ToolbarStyle { ToolbarStyleCompact = 0, ToolbarStyleRelaxed = 1 };

// The process-wide tool-bar style, Compact until set.
ToolbarStyle toolbarStyle();
void setToolbarStyle(ToolbarStyle style);

// Fonts of user-interface elements, numbered 0 to 16.
enum UiElement {
    UiElementH1,
    UiElementH2,
    UiElementH3,
    UiElementH4,
    UiElementH5,
    UiElementH6,
    UiElementH6Capital,
    UiElementBody1,
    UiElementBody2,
    UiElementButtonMedium,
    UiElementButtonSmall,
    UiElementLabelMedium,
    UiElementLabelSmall,
    UiElementCaptionStrong,
    UiElementCaption,
    UiElementIconStandard,
    UiElementIconActive,
};

// One layer of an icon painted from an icon font.
struct IconFontGlyph
{
    QString glyph;
    QColor color;
    QSize size;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
};

// Arrow primitives in the theme's icon colours, cached per size and ratio.
void drawArrow(QStyle::PrimitiveElement element, QPainter *painter, const QStyleOption *option);
void drawMinimalArrow(QStyle::PrimitiveElement element, QPainter *painter, const QStyleOption *option);

void drawPanelBackground(QPainter &painter, const QRectF &rect, const QBrush &brush);

QFont fontForElement(UiElement element);

// The high-density variant of an image file, when there is one.
QString imageFileForPixelRatio(const QString &fileName);

QStringList preferredUiFontFamilies();
QStringList titilliumFontFamilies();

QIcon fontIcon(const QString &fontName, const QList<IconFontGlyph> &glyphs);
// A square icon of one glyph of the control icon font.
QIcon fontIcon(const QString &glyph, int pixelSize, const QColor &color);
QCursor cursorFromIconFont(const QString &fontName, const QString &baseGlyph, const QString &maskGlyph);

// Window base colour derived from a colour the user asked for.
void setRequestedBaseColor(const QColor &color);
QColor requestedBaseColor();
QColor baseColor();
QColor tokenBackgroundColor();

// Border of panels: the token background, darker and a little more saturated.
QColor panelBorderColor();
QLinearGradient statusBarBackground(const QRect &rect);
// A rounded rectangle whose pen stays inside rect.
void drawRoundedPanel(QPainter *painter, const QRectF &rect, const QBrush &brush, const QPen &pen, qreal radius);
// Corners unscaled, edges stretched along their length, the centre both ways;
// margins in logical pixels.
void drawNineSlice(const QImage &image, QPainter *painter, const QRect &rect, int left, int top, int right,
                   int bottom);

} // namespace Utils::StyleHelper

namespace ZizIdozivez {
// Family of the control icon font, added to the font database on first use.
QString controlIconFontFamily();
} // namespace ZizIdozivez
