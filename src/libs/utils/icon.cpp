/*
 * Builds icons from mask images in which dark pixels are the shape and white ones are empty,
 * colouring each mask with a theme colour. loadMasks fetches the images for one scale, composeIcon
 * stacks the tinted masks, and combinedMask merges them into a single silhouette that serves for
 * the shadow and the disabled look. icon() does this for each scale up to the screen's and keeps
 * the result, while pixmap() builds one image anew on each call. fromTheme asks the platform's
 * icon theme first and uses these icons as a fallback.
 */
#include "icon.h"

#include "softassert.h"
#include "stdicons.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>

#include <cmath>
#include <optional>

namespace Utils {

namespace {

using LoadedMask = QPair<QPixmap, QColor>;

// Eight shifts of about half a pixel, one in each direction; drawing a shape at all of them
// thickens its outline.
constexpr QPointF haloOffsets[] = {{-0.51, -0.51}, {0, -0.51}, {0.5, -0.51}, {0.5, 0},
                                   {0.5, 0.5},     {0, 0.5},   {-0.51, 0.5}, {-0.51, 0}};

int roundedPixelRatio()
{
    // Ratios are rounded to whole scales: 1.25 gives 1 and 1.5 gives 2.
    return qRound(qApp->devicePixelRatio());
}

QColor maskColor(Theme::Color role)
{
    const Theme *theme = mavrenTheme();
    return theme ? theme->color(role) : QColor();
}

bool themeWantsIconShadow()
{
    const Theme *theme = mavrenTheme();
    return theme && theme->flag(Theme::ToolBarIconShadow);
}

QList<LoadedMask> loadMasks(const QList<MaskedIcon::Mask> &masks, int scale)
{
    const int maxScale = int(qApp->devicePixelRatio());
    QList<LoadedMask> result;
    for (const MaskedIcon::Mask &mask : masks) {
        QMap<int, QString> variants;
        for (int i = 1; i <= maxScale; ++i) {
            qreal sourceRatio = 1;
            const QString variant = qt_findAtNxFile(mask.first, i, &sourceRatio);
            // The lookup falls back to a lower scale when the wanted file is absent. If only an
            // @2x file exists, asking for 3 reports 2, and nothing is recorded for 3.
            if (qFuzzyCompare(sourceRatio, qreal(i)))
                variants.insert(i, variant);
        }
        QPixmap pixmap;
        if (!pixmap.load(variants.value(scale, mask.first))) {
            // A tiny pixmap takes the place of an unreadable image, so the list keeps one entry
            // per mask and the painters below get a valid surface.
            pixmap = QPixmap(1, 1);
            qWarning("Could not load image: %s", qPrintable(mask.first));
        }
        result.append({pixmap, maskColor(mask.second)});
    }
    return result;
}

QPixmap halo(const QPixmap &mask)
{
    return Internal::tintMask(mask, Qt::white);
}

void paintHalo(QPainter &painter, const QPixmap &haloPixmap)
{
    for (const QPointF &offset : haloOffsets)
        painter.drawPixmap(offset, haloPixmap);
}

QPixmap combinedMask(const QList<LoadedMask> &masks, int style)
{
    // The list must not be empty, as first() is used; icon() and pixmap() return early in that
    // case.
    if (masks.size() == 1)
        return masks.first().first;
    QPixmap result = masks.first().first;
    QPainter painter(&result);
    // Darken keeps the darker of two pixels, which unites the dark shapes on their white ground.
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    for (qsizetype i = 1; i < masks.size(); ++i) {
        if (style & MaskedIcon::EdgeCutout) {
            painter.save();
            painter.setOpacity(0.6);
            painter.setCompositionMode(QPainter::CompositionMode_Lighten);
            // White painted with Lighten fades the lower shapes around the coming mask, leaving a
            // visible gap between them.
            paintHalo(painter, halo(masks.at(i).first));
            painter.restore();
        }
        painter.drawPixmap(0, 0, masks.at(i).first);
    }
    return result;
}

QPixmap composeIcon(const QList<LoadedMask> &masks, const QPixmap &combined, int style)
{
    QPixmap result(combined.size());
    // Set before painting starts, so that offsets count in logical pixels and the halo keeps its
    // proportions at higher scales.
    result.setDevicePixelRatio(combined.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (qsizetype i = 0; i < masks.size(); ++i) {
        if ((style & MaskedIcon::EdgeCutout) && i > 0) {
            painter.save();
            painter.setOpacity(0.6);
            // DestinationOut takes opacity away from what is already painted. The first mask is
            // left out because nothing lies beneath it.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            paintHalo(painter, halo(masks.at(i).first));
            painter.restore();
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(0, 0, Internal::tintMask(masks.at(i).first, masks.at(i).second));
    }
    if ((style & MaskedIcon::DropShadow) && themeWantsIconShadow()) {
        const QPixmap shadow = Internal::tintMask(combined, Qt::black);
        // DestinationOver paints behind the existing pixels, so the shadow can be added after the
        // icon: five faint copies soften the edge, and a stronger one sits a pixel lower.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.setOpacity(0.08);
        for (const QPointF offset : {QPointF(0, -0.501), QPointF(-0.501, 0), QPointF(0.5, 0),
                                     QPointF(0.5, 0.5), QPointF(-0.501, 0.5)}) {
            painter.drawPixmap(offset, shadow);
        }
        painter.setOpacity(0.3);
        painter.drawPixmap(QPointF(0, 1), shadow);
    }
    return result;
}

// Hovered icons brighten: muted text colours become the default text colour.
QList<LoadedMask> activeMasks(QList<LoadedMask> masks, bool *changed)
{
    *changed = false;
    const Theme *theme = mavrenTheme();
    SOFT_ASSERT(mavrenTheme(), return masks);
    static const QRgb mutedRgba = theme->color(Theme::Token_Text_Muted).rgba();
    for (LoadedMask &mask : masks) {
        // Only the colour is left to compare once the masks are loaded, so a mask whose other role
        // has the same RGBA value brightens too.
        if (mask.second.rgba() == mutedRgba) {
            mask.second = theme->color(Theme::Token_Text_Default);
            *changed = true;
        }
    }
    return masks;
}

} // namespace

namespace Internal {

QPixmap tintMask(const QPixmap &mask, const QColor &color)
{
    // With this format each pixel is one QRgb, which the cast of the scan line below relies on.
    QImage image = mask.toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(mask.devicePixelRatio());
    const int alpha = color.alpha();
    const QRgb rgb = color.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The blue channel serves as brightness, so masks are expected in shades of grey. With
            // an opaque colour, black gives 255 * 255 / 256 = 254, mid-grey 127 gives 127 and
            // white gives 0.
            const int coverage = ((255 - qBlue(line[x])) * alpha) / 256;
            line[x] = (QRgb(coverage) << 24) | rgb;
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace Internal

MaskedIcon::MaskedIcon(const QList<Mask> &masks, int style)
    : m_masks(masks)
    , m_style(style)
{}

MaskedIcon::MaskedIcon(std::initializer_list<Mask> masks, int style)
    : m_masks(masks)
    , m_style(style)
{}

QIcon MaskedIcon::icon() const
{
    if (m_masks.isEmpty())
        return {};
    // Without any style flag the first image is used as it is, with no tinting.
    if (m_style == None)
        return QIcon(m_masks.first().first);

    const int scale = roundedPixelRatio();
    // The kept icon holds for one rounded pixel ratio and is rebuilt when that ratio changes.
    if (scale == m_lastScale)
        return m_cachedIcon;
    m_lastScale = scale;
    m_cachedIcon = QIcon();
    for (int n = 1; n <= scale; ++n) {
        const QList<LoadedMask> masks = loadMasks(m_masks, n);
        const QPixmap combined = combinedMask(masks, m_style);
        m_cachedIcon.addPixmap(composeIcon(masks, combined, m_style), QIcon::Normal, QIcon::Off);

        // The disabled look tints the whole silhouette in one colour, so the colours of the single
        // masks vanish.
        const QPixmap disabled = Internal::tintMask(combined, maskColor(Theme::IconsDisabledColor));
        bool changed = false;
        const QList<LoadedMask> active = activeMasks(masks, &changed);
        // Without a brightened mask there is no Active pixmap, and QIcon uses the Normal one on
        // hover.
        if (changed) {
            m_cachedIcon.addPixmap(composeIcon(active, combined, m_style), QIcon::Active, QIcon::On);
            m_cachedIcon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
            m_cachedIcon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        } else {
            m_cachedIcon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        }
    }
    return m_cachedIcon;
}

QPixmap MaskedIcon::pixmap() const
{
    if (m_masks.isEmpty())
        return {};
    if (m_style == None)
        return QPixmap(m_masks.first().first);
    const QList<LoadedMask> masks = loadMasks(m_masks, roundedPixelRatio());
    return composeIcon(masks, combinedMask(masks, m_style), m_style);
}

QIcon MaskedIcon::fromTheme(const QString &name)
{
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return cached.value();

    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) {
        // The table holds pointers, so a fallback icon is built only when its name is asked for
        // and the theme lacks it.
        static const QHash<QString, const MaskedIcon *> fallbacks = {
            {"document-open", &StandardIcons::OPENFILE},
            {"edit-copy", &StandardIcons::COPY},
            {"document-new", &StandardIcons::NEWFILE},
            {"document-save", &StandardIcons::SAVEFILE},
            {"edit-undo", &StandardIcons::UNDO},
            {"edit-redo", &StandardIcons::REDO},
            {"edit-cut", &StandardIcons::CUT},
            {"edit-paste", &StandardIcons::PASTE},
            {"zoom-in", &StandardIcons::ZOOMIN_TOOLBAR},
            {"zoom-out", &StandardIcons::ZOOMOUT_TOOLBAR},
            {"zoom-original", &StandardIcons::ZOOM_TOOLBAR},
            {"edit-clear", &StandardIcons::EDIT_CLEAR},
            {"edit-clear-locationbar-rtl", &StandardIcons::EDIT_CLEAR},
            {"edit-clear-locationbar-ltr", &StandardIcons::EDIT_CLEAR},
        };
        if (name == QLatin1String("go-next"))
            icon = QIcon(QStringLiteral(":/utils/images/arrow.png"));
        else if (const MaskedIcon *fallback = fallbacks.value(name))
            icon = fallback->icon();
    }
    // A null icon is stored as well, so an unknown name is looked up only once.
    cache.insert(name, icon);
    return icon;
}

} // namespace Utils
