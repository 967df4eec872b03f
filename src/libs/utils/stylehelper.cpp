/*
 * Draws and computes the look of native widgets: arrows, panels, nine-slice images, icons and
 * cursors made from font glyphs, UI fonts and theme colours. Two settings shape the results: the
 * toolbar style, read when a panel is painted, and the base colour, worked out from a requested
 * one and kept until it changes. Arrow pixmaps are kept in QPixmapCache, while font families and
 * the density test sit in function-level statics fixed at the first call. The application object
 * and any fonts to be found therefore have to be in place before those first calls.
 */
#include "stylehelper.h"

#include "softassert.h"
#include <utils/theme/theme.h>

#include <QApplication>
#include <QCommonStyle>
#include <QFontDatabase>
#include <QPainter>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace Utils::StyleHelper {

namespace {

// Plain globals without a lock: like the widgets they affect, they belong to the GUI thread. Both
// colours are invalid until setRequestedBaseColor runs.
ToolbarStyle g_toolbarStyle = ToolbarStyleCompact;
QColor g_requestedBaseColor;
QColor g_baseColor;

const QColor arrowShadowColor(0, 0, 0, 70);
const QColor defaultBaseColor(102, 102, 102);

struct ElementMetrics
{
    int pixelSize;
    int lineHeight;
    int weight;
};

// The keys are UiElement values held as int, so a new element compiles without a row here and then
// takes the fallback in fontForElement.
const std::map<int, ElementMetrics> &elementMetrics()
{
    static const std::map<int, ElementMetrics> metrics = {
        {UiElementH1, {36, 54, 600}},
        {UiElementH2, {28, 44, 600}},
        {UiElementH3, {16, 20, 700}},
        {UiElementH4, {16, 20, 700}},
        {UiElementH5, {14, 16, 600}},
        {UiElementH6, {12, 14, 600}},
        {UiElementH6Capital, {12, 14, 600}},
        {UiElementBody1, {14, 20, 300}},
        {UiElementBody2, {12, 20, 300}},
        {UiElementButtonMedium, {12, 16, 700}},
        {UiElementButtonSmall, {10, 12, 700}},
        {UiElementLabelMedium, {12, 16, 600}},
        {UiElementLabelSmall, {10, 12, 600}},
        {UiElementCaptionStrong, {10, 12, 600}},
        {UiElementCaption, {10, 12, 400}},
        {UiElementIconStandard, {12, 16, 500}},
        {UiElementIconActive, {12, 16, 600}},
    };
    return metrics;
}

// qApp reports the highest ratio among the screens, and the first answer holds for the whole run:
// connecting a denser screen later does not change the font weights.
bool isHighDensity()
{
    static const bool highDensity = qApp->devicePixelRatio() >= 2;
    return highDensity;
}

bool themeFlag(Theme::Flag flag)
{
    const Theme *theme = mavrenTheme();
    return theme && theme->flag(flag);
}

// Null when the application style does not derive from QCommonStyle, so the result has to be
// tested.
QCommonStyle *commonStyle()
{
    return qobject_cast<QCommonStyle *>(QApplication::style());
}

// Paints one layer of an arrow in a single colour. The option comes by value, so the changes to
// its palette and rectangle stay in here.
void drawArrowLayer(bool minimal, QStyle::PrimitiveElement element, QPainter *painter,
                    QStyleOption option, const QRect &rect, const QColor &color)
{
    QCommonStyle *style = commonStyle();
    if (!style)
        return;
    option.palette.setBrush(QPalette::All, QPalette::Base, option.palette.text());
    // The alpha is split off: the palette gets the opaque colour and the painter's opacity carries
    // the rest. The shadow colour with alpha 70 is thus drawn as black at 70 / 255, about 0.27. A
    // following layer sets its own opacity.
    option.palette.setColor(QPalette::All, QPalette::ButtonText, QColor(color.rgb()));
    option.rect = rect;
    painter->setOpacity(color.alphaF());

    if (!minimal) {
        // The common look, not whatever a derived style makes of it.
        style->QCommonStyle::drawPrimitive(element, &option, painter, nullptr);
        return;
    }

    // The polyline below is an L with its corner at the bottom left, and the clockwise rotation
    // turns that corner to the wanted side: 45 degrees takes it to the left, 315 to the bottom.
    qreal angle = 0;
    switch (element) {
    case QStyle::PE_IndicatorArrowDown: angle = 315; break;
    case QStyle::PE_IndicatorArrowLeft: angle = 45; break;
    case QStyle::PE_IndicatorArrowRight: angle = 225; break;
    case QStyle::PE_IndicatorArrowUp: angle = 135; break;
    default: return;
    }
    painter->save();
    // A square turned by 45 degrees is as wide as its diagonal, hence the root of 2. For 16 pixels
    // the side is 11.3, the pen 2 and the arm 9.3; the arm gives up the pen's width to make room
    // for the stroke.
    const qreal side = std::min(rect.width(), rect.height()) / std::sqrt(2.0);
    const int penWidth = int(std::max(1.0, side / 4));
    const qreal arm = side - penWidth;
    painter->setPen(QPen(option.palette.buttonText().color(), penWidth, Qt::SolidLine, Qt::SquareCap,
                         Qt::MiterJoin));
    painter->setBrush(option.palette.text());
    // The last transform applies to the points first: the L is centred on the origin, rotated
    // there, then moved to the middle of the rectangle. In another order it would swing around its
    // end point.
    painter->translate((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    painter->rotate(angle);
    painter->translate(-arm / 2, -arm / 2);
    const QPointF points[] = {{0, 0}, {0, arm}, {arm, arm}};
    painter->drawPolyline(points, 3);
    painter->restore();
}

void drawCachedArrow(bool minimal, QStyle::PrimitiveElement element, QPainter *painter,
                     const QStyleOption *option)
{
    const QRect rect = option->rect;
    if (rect.width() < 2 || rect.height() < 2)
        return;
    const qreal dpr = painter->device()->devicePixelRatio();
    const bool enabled = option->state & QStyle::State_Enabled;
    // The arrow is a square on the shorter side, so a rectangle of 30 by 16 can use the same
    // pixmap as one of 16 by 16. The position comes in only when the pixmap is drawn.
    const int size = std::min(rect.width(), rect.height());
    const QString key = QString::asprintf(minimal ? "StyleHelper::drawMinimalArrow-%d-%d-%d-%f"
                                                  : "StyleHelper::drawArrow-%d-%d-%d-%f",
                                          int(element), size, int(enabled), dpr);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const int side = int(size * dpr);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        QStyleOption tweaked(*option);
        // Other state bits, such as pressed, are not part of the key and must not get into the
        // cached pixels. The disabled look comes from the colour chosen below.
        tweaked.state = QStyle::State_Enabled;
        const QRect imageRect = image.rect();
        if (enabled) {
            if (themeFlag(Theme::ToolBarIconShadow)) {
                // The shadow goes first so that the arrow covers it. The image is painted in
                // device pixels, so int(dpr) moves the shadow down by one logical pixel at whole
                // ratios.
                drawArrowLayer(minimal, element, &imagePainter, tweaked,
                               imageRect.translated(0, int(dpr)), arrowShadowColor);
            }
            drawArrowLayer(minimal, element, &imagePainter, tweaked, imageRect,
                           themeColor(Theme::IconsBaseColor));
        } else {
            drawArrowLayer(minimal, element, &imagePainter, tweaked, imageRect,
                           themeColor(Theme::IconsDisabledColor));
        }
        imagePainter.end();
        pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(dpr);
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(QPoint(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2),
                        pixmap);
}

void paintGlyph(QPixmap &pixmap, const QString &fontName, int pixelSize, const QColor &color,
                const QString &glyph, const QTextOption &textOption, const QSizeF &area)
{
    // The font size and the area are logical units: the pixmap already carries its ratio and the
    // painter scales by it. The ratio therefore has to be set before this call.
    QPainter painter(&pixmap);
    QFont font(fontName);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(QPointF(0, 0), area), glyph, textOption);
}

QIcon paintFontIcon(const QString &fontName, const QList<IconFontGlyph> &glyphs,
                    const QTextOption &textOption)
{
    SOFT_CHECK(QFontDatabase::hasFamily(fontName));
    QIcon icon;
    // At a ratio of 1.5 the scales are 1 and 2, and a glyph of 16 by 16 gives pixmaps of 16 and 32
    // pixels for QIcon to choose from.
    const int maxScale = qRound(qApp->devicePixelRatio());
    for (const IconFontGlyph &glyph : glyphs) {
        for (int scale = 1; scale <= maxScale; ++scale) {
            QPixmap pixmap(glyph.size * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            paintGlyph(pixmap, fontName, glyph.size.height(), glyph.color, glyph.glyph, textOption,
                       QSizeF(glyph.size));
            icon.addPixmap(pixmap, glyph.mode, glyph.state);
        }
    }
    return icon;
}

} // namespace

ToolbarStyle toolbarStyle()
{
    return g_toolbarStyle;
}

// Only stores the value. Panels already on screen keep their look until they are next painted.
void setToolbarStyle(ToolbarStyle style)
{
    g_toolbarStyle = style;
}

void drawArrow(QStyle::PrimitiveElement element, QPainter *painter, const QStyleOption *option)
{
    drawCachedArrow(false, element, painter, option);
}

void drawMinimalArrow(QStyle::PrimitiveElement element, QPainter *painter, const QStyleOption *option)
{
    drawCachedArrow(true, element, painter, option);
}

void drawPanelBackground(QPainter &painter, const QRectF &rect, const QBrush &brush)
{
    if (g_toolbarStyle == ToolbarStyleRelaxed) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(2, 2, -2, -2), 5, 5);
        painter.fillPath(path, brush);
        painter.restore();
    } else {
        painter.fillRect(rect.toRect(), brush);
    }
}

QFont fontForElement(UiElement element)
{
    QFont font;
    const QStringList families = preferredUiFontFamilies();
    if (!families.isEmpty())
        font.setFamilies(families);

    const std::map<int, ElementMetrics> &metrics = elementMetrics();
    int row = element;
    // An element without a row borrows one that exists, because at() throws on an unknown key.
    SOFT_ASSERT(metrics.count(element) > 0, row = UiElementCaptionStrong);
    const ElementMetrics &values = metrics.at(row);
    // Pixels become points at 96 dots per inch, where one pixel is 0.75 point: 36 pixels give 27
    // points.
    font.setPointSizeF(values.pixelSize * 0.75);
    // On less dense screens the font keeps its default weight, except for UiElementCaptionStrong.
    if (isHighDensity() || element == UiElementCaptionStrong)
        font.setWeight(QFont::Weight(values.weight));
    return font;
}

QString imageFileForPixelRatio(const QString &fileName)
{
    const qreal ratio = qApp->devicePixelRatio();
    if (ratio <= 1.0)
        return fileName;
    return qt_findAtNxFile(fileName, qRound(ratio));
}

QStringList preferredUiFontFamilies()
{
    // The first installed family wins and the answer is kept, even an empty one, so a font
    // registered after the first call is not noticed. On an empty list fontForElement stays with
    // the default family.
    static const QStringList families = [] {
        for (const QString &family : {QStringLiteral("Inter"), QStringLiteral("Inter Variable")}) {
            if (QFontDatabase::hasFamily(family))
                return QStringList{family};
        }
        return QStringList();
    }();
    return families;
}

QStringList titilliumFontFamilies()
{
    static const QStringList families = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/dravikfonts/TitilliumWeb-Regular.ttf"));
        return id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    }();
    return families;
}

QIcon fontIcon(const QString &fontName, const QList<IconFontGlyph> &glyphs)
{
    return paintFontIcon(fontName, glyphs, QTextOption());
}

QIcon fontIcon(const QString &glyph, int pixelSize, const QColor &color)
{
    // One layer for Normal and Off is enough, as QIcon derives the other modes from it.
    const IconFontGlyph layer{glyph, color, QSize(pixelSize, pixelSize), QIcon::Normal, QIcon::Off};
    return paintFontIcon(ZizIdozivez::controlIconFontFamily(), {layer}, QTextOption(Qt::AlignCenter));
}

QCursor cursorFromIconFont(const QString &fontName, const QString &baseGlyph, const QString &maskGlyph)
{
    SOFT_CHECK(QFontDatabase::hasFamily(fontName));
    constexpr int side = 24;
    QIcon icon;
    const int maxScale = qRound(qApp->devicePixelRatio());
    for (int scale = 1; scale <= maxScale; ++scale) {
        QPixmap pixmap(QSize(side, side) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QFont font(fontName);
        font.setPixelSize(side);
        painter.setFont(font);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::LosslessImageRendering | QPainter::SmoothPixmapTransform);
        const QRectF area(0, 0, side, side);
        // The black glyph has to come first: the white one is painted over it and would otherwise
        // be hidden where they overlap.
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, baseGlyph);
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, maskGlyph);
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    const QPixmap pixmap = icon.pixmap(QSize(side, side));
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

void setRequestedBaseColor(const QColor &color)
{
    g_requestedBaseColor = color;
    const QColor panel = themeColor(Theme::PanelStatusBarBackgroundColor);
    QColor newColor;
    // The default grey stands for "no tint" and gives the theme's panel colour unchanged.
    if (color == defaultBaseColor) {
        newColor = panel;
    } else {
        // A third of the distance from the default brightness is added to the panel's. With a
        // panel value of 60 and a requested value of 150, that is 60 + 48 / 3 = 76. The clamp
        // keeps the sum within what fromHsv accepts.
        const int value = std::clamp(panel.value() + (color.value() - defaultBaseColor.value()) / 3, 0, 255);
        newColor = QColor::fromHsv(color.hsvHue(), int(color.hsvSaturation() * 0.7), value, 255);
    }
    // Repainting all widgets is costly, so it happens only when the derived colour really changes.
    if (newColor.isValid() && newColor != g_baseColor) {
        g_baseColor = newColor;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets)
            widget->update();
    }
}

QColor requestedBaseColor()
{
    return g_requestedBaseColor;
}

QColor baseColor()
{
    return g_baseColor;
}

QColor tokenBackgroundColor()
{
    return themeColor(Theme::Token_Background_Default);
}

QColor panelBorderColor()
{
    const QColor base = tokenBackgroundColor();
    // A grey has hue -1, which fromHsv accepts. Saturation needs its cap: 240 * 1.1 gives 264, cut
    // to 255. A value of 100 becomes 70.
    return QColor::fromHsv(base.hsvHue(), std::min(255, int(base.hsvSaturation() * 1.1)),
                           std::min(255, int(base.value() * 0.7)), 255);
}

QLinearGradient statusBarBackground(const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), QPoint(rect.center().x(), rect.bottom()));
    gradient.setColorAt(0, panelBorderColor().darker(164));
    gradient.setColorAt(1, tokenBackgroundColor().darker(130));
    return gradient;
}

void drawRoundedPanel(QPainter *painter, const QRectF &rect, const QBrush &brush, const QPen &pen, qreal radius)
{
    // A stroke is centred on its path, so the path moves inwards by half the pen. With a pen of 2
    // and a radius of 8, the inset is 1 and the path radius 7, which puts the outer edge on the
    // rectangle with radius 8.
    const qreal half = pen.style() != Qt::NoPen ? pen.widthF() / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->restore();
}

void drawNineSlice(const QImage &image, QPainter *painter, const QRect &rect, int left, int top, int right,
                   int bottom)
{
    const qreal ratio = image.devicePixelRatio();
    const QSize size = image.size();
    // Margins are logical, but source rectangles count image pixels: at a ratio of 2, a left
    // margin of 4 covers 8 source pixels.
    const int sl = qRound(left * ratio);
    const int st = qRound(top * ratio);
    const int sr = qRound(right * ratio);
    const int sb = qRound(bottom * ratio);
    const int sw = size.width();
    const int sh = size.height();
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    const auto piece = [&](const QRect &target, const QRect &source) {
        // When the margins use up the width or height, the middle pieces get no area and are
        // skipped.
        if (target.width() > 0 && target.height() > 0 && source.width() > 0 && source.height() > 0)
            painter->drawImage(target, image, source);
    };
    // Corners.
    piece(QRect(x, y, left, top), QRect(0, 0, sl, st));
    piece(QRect(x + w - right, y, right, top), QRect(sw - sr, 0, sr, st));
    piece(QRect(x, y + h - bottom, left, bottom), QRect(0, sh - sb, sl, sb));
    piece(QRect(x + w - right, y + h - bottom, right, bottom), QRect(sw - sr, sh - sb, sr, sb));
    // Edges.
    piece(QRect(x + left, y, w - left - right, top), QRect(sl, 0, sw - sl - sr, st));
    // Edges stretch along one direction only: in a target 100 wide with margins of 10, the middle
    // of this edge fills 80.
    piece(QRect(x + left, y + h - bottom, w - left - right, bottom), QRect(sl, sh - sb, sw - sl - sr, sb));
    piece(QRect(x, y + top, left, h - top - bottom), QRect(0, st, sl, sh - st - sb));
    piece(QRect(x + w - right, y + top, right, h - top - bottom), QRect(sw - sr, st, sr, sh - st - sb));
    // Centre.
    piece(QRect(x + left, y + top, w - left - right, h - top - bottom), QRect(sl, st, sw - sl - sr, sh - st - sb));
}

} // namespace Utils::StyleHelper

namespace ZizIdozivez {

QString controlIconFontFamily()
{
    // The font is registered once, at the first call. A failure is kept too, so the warning
    // appears once and later calls get an empty name without another attempt.
    static const QString family = [] {
        const QString path = QStringLiteral(":/qt/qml/ZizIdozivez/Fonts/ControlIconFont.ttf");
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qWarning() << "Could not add" << path << "to the font database";
            return QString();
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning() << path << "declares no font family";
            return QString();
        }
        return families.first();
    }();
    return family;
}

} // namespace ZizIdozivez
