/*
 * Turns an icon name into a pixmap, for QML through requestPixmap() and for C++ through the static
 * getPixmap(), which does the work for both. Names are tried in a fixed order: three special
 * icons, then the table of tinted masks, then the two export icons. A name found nowhere ends in a
 * warning and a null pixmap. The provider keeps no state of its own, and table icons are put
 * together anew for each request.
 */
#include "iconprovider.h"

#include <utils/applicationinfo.h>
#include <utils/icon.h>
#include <utils/stdicons.h>

#include <QDebug>

#include <array>
#include <filesystem>

namespace UIComponents {

namespace {

using Utils::Theme;

// One row of the table. The pointers refer to string literals, which live as long as the program,
// so the table can be a compile-time constant.
struct Entry
{
    const char *id;
    const char *mask;
    Theme::Color color;
    // Null for an icon made of one mask; a second mask is tinted with the same colour as the
    // first.
    const char *secondMask = nullptr;
};

constexpr Theme::Color Base = Theme::IconsBaseColor;
// Used by the rows whose id ends in "-h": they share the mask of the plain id and differ only in
// colour, as "style-bold" and "style-bold-h" do.
constexpr Theme::Color Highlight = Theme::ZizIdozivez_HighlightColor;

// The tinted entries; "close", "plus", "down-arrow" and the two export
// icons are handled apart.
constexpr std::array tintedEntries{
    Entry{"checkbox-indicator", ":/zizidozivez/images/checkbox_indicator.png", Base},
    Entry{"tr", ":/zizidozivez/images/tr.png", Base},
    Entry{"ok", ":/utils/images/ok.png", Base},
    Entry{"error", ":/utils/images/broken.png", Base},
    Entry{"anchor-top", ":/zizidozivez/images/anchor_top.png", Base, ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-right", ":/zizidozivez/images/anchor_right.png", Base, ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-bottom", ":/zizidozivez/images/anchor_bottom.png", Base, ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-left", ":/zizidozivez/images/anchor_left.png", Base, ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-horizontal", ":/zizidozivez/images/anchor_horizontal.png", Base,
          ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-vertical", ":/zizidozivez/images/anchor_vertical.png", Base,
          ":/zizidozivez/images/anchoreditem.png"},
    Entry{"anchor-fill", ":/zizidozivez/images/anchor_fill.png", Base},
    Entry{"alignment-left", ":/zizidozivez/images/alignment_left.png", Base},
    Entry{"alignment-left-h", ":/zizidozivez/images/alignment_left.png", Highlight},
    Entry{"alignment-center", ":/zizidozivez/images/alignment_center.png", Base},
    Entry{"alignment-center-h", ":/zizidozivez/images/alignment_center.png", Highlight},
    Entry{"alignment-right", ":/zizidozivez/images/alignment_right.png", Base},
    Entry{"alignment-right-h", ":/zizidozivez/images/alignment_right.png", Highlight},
    Entry{"alignment-top", ":/zizidozivez/images/alignment_top.png", Base},
    Entry{"alignment-top-h", ":/zizidozivez/images/alignment_top.png", Highlight},
    Entry{"alignment-middle", ":/zizidozivez/images/alignment_middle.png", Base},
    Entry{"alignment-middle-h", ":/zizidozivez/images/alignment_middle.png", Highlight},
    Entry{"alignment-bottom", ":/zizidozivez/images/alignment_bottom.png", Base},
    Entry{"alignment-bottom-h", ":/zizidozivez/images/alignment_bottom.png", Highlight},
    Entry{"style-bold", ":/zizidozivez/images/style_bold.png", Base},
    Entry{"style-bold-h", ":/zizidozivez/images/style_bold.png", Highlight},
    Entry{"style-italic", ":/zizidozivez/images/style_italic.png", Base},
    Entry{"style-italic-h", ":/zizidozivez/images/style_italic.png", Highlight},
    Entry{"style-underline", ":/zizidozivez/images/style_underline.png", Base},
    Entry{"style-underline-h", ":/zizidozivez/images/style_underline.png", Highlight},
    Entry{"style-strikeout", ":/zizidozivez/images/style_strikeout.png", Base},
    Entry{"style-strikeout-h", ":/zizidozivez/images/style_strikeout.png", Highlight},
};

// This image is read from the resource directory on disk, unlike the table's masks, whose ":/"
// paths lead to resources compiled into the program. generic_string() gives forward slashes on
// every platform.
QString downArrowFile()
{
    const std::filesystem::path file = Utils::applicationInfo().resourceDirectory / "zizidozivez/qml"
                                       / "HelperWidgets/images" / "down-arrow.png";
    return QString::fromStdString(file.generic_string());
}

} // namespace

// The Pixmap type makes Qt Quick call requestPixmap(); with the Image type it would call
// requestImage(), which isn't overridden here.
ZizIdozivezIconProvider::ZizIdozivezIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{}

ZizIdozivezIconProvider::~ZizIdozivezIconProvider() = default;

// The requested size is ignored: the pixmap comes in its own size, and any scaling is left to the
// QML side.
QPixmap ZizIdozivezIconProvider::requestPixmap(const QString &id, QSize *size, const QSize &)
{
    const QPixmap pixmap = getPixmap(id);
    // Qt Quick may pass null here when it doesn't need the size. For an unknown id the size
    // reported is 0 by 0.
    if (size)
        *size = pixmap.size();
    return pixmap;
}

// Static, so C++ code can fetch an icon without a provider or a QML engine.
QPixmap ZizIdozivezIconProvider::getPixmap(const QString &id)
{
    if (id == QLatin1StringView("close"))
        return Utils::StandardIcons::CLOSE_TOOLBAR.pixmap();
    if (id == QLatin1StringView("plus"))
        return Utils::StandardIcons::PLUS_TOOLBAR.pixmap();
    // Handled apart from the table because its path is known only at run time, while the rows are
    // compile-time constants.
    if (id == QLatin1StringView("down-arrow"))
        return Utils::ThemedIcon({{downArrowFile(), Theme::IconsBaseColor}}, Utils::ThemedIcon::Tinted).pixmap();

    // A linear search that compares the whole id, case included. The first match returns, so a
    // second row with the same id would have no effect.
    for (const Entry &entry : tintedEntries) {
        if (id != QLatin1StringView(entry.id))
            continue;
        // "anchor-top" gives two masks, anchor_top.png and then anchoreditem.png, both in the base
        // colour; "anchor-fill" has no second mask and gives one.
        QList<Utils::ThemedIcon::Mask> masks{{QString::fromLatin1(entry.mask), entry.color}};
        if (entry.secondMask)
            masks.append({QString::fromLatin1(entry.secondMask), entry.color});
        return Utils::ThemedIcon(masks, Utils::ThemedIcon::Tinted).pixmap();
    }

    // These two use the None style where the table uses Tinted, so they can't be rows of it. As
    // statics they are built by the first request that gets past the table, whichever id it asks
    // for, and are then kept.
    static const Utils::ThemedIcon exportChecked({{":/navigator/icon/export_checked.png", Theme::BackgroundColorDark}},
                                                 Utils::ThemedIcon::None);
    static const Utils::ThemedIcon exportUnchecked({{":/navigator/icon/export_unchecked.png",
                                                     Theme::BackgroundColorDark}},
                                                   Utils::ThemedIcon::None);
    if (id == QLatin1StringView("alias-export-checked"))
        return exportChecked.pixmap();
    if (id == QLatin1StringView("alias-export-unchecked"))
        return exportUnchecked.pixmap();

    // The null pixmap is returned to the caller as it is, so the warning is the only sign of a
    // mistyped id.
    qWarning() << "static QPixmap UIComponents::ZizIdozivezIconProvider::getPixmap(const QString&)"
               << "Image not found:" << id;
    return {};
}

} // namespace UIComponents
