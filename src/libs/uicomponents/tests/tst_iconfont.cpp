#include "uicomponentstestsupport.h"

#include <uicomponents/zizidozivezicons.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

#include <vector>
#include <testsupport/treepaths.h>

using UIComponentsTest::UIComponentsTestBase;
using Icon = ZizIdozivez::Icons::Icon;

namespace {

constexpr int pixels = 16;

class IconFontDrawings : public UIComponentsTestBase
{
protected:
    void SetUp() override
    {
        UIComponentsTestBase::SetUp();
        m_font = QRawFont(TestSupport::buildPath(QStringLiteral(ORVEX_ICON_FONT_FILE)), pixels);
        ASSERT_TRUE(m_font.isValid());
    }

    QPainterPath path(Icon icon) const
    {
        const QList<quint32> glyphs = m_font.glyphIndexesForString(QString(QChar(char16_t(icon))));
        if (glyphs.size() != 1 || glyphs.first() == 0)
            return {};
        return m_font.pathForGlyph(glyphs.first());
    }

    // The glyph as a user sees it at its design size: inked pixels of a
    // 16 by 16 image, baseline where the icon controls put it.
    QImage image(Icon icon) const
    {
        QImage image(pixels, pixels, QImage::Format_Alpha8);
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path(icon).translated(0, m_font.ascent()), Qt::black);
        return image;
    }

    static int differingPixels(const QImage &a, const QImage &b)
    {
        int count = 0;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x)
                count += (qAlpha(a.pixel(x, y)) >= 128) != (qAlpha(b.pixel(x, y)) >= 128);
        }
        return count;
    }

    QRawFont m_font;
};

} // namespace

TEST_F(IconFontDrawings, EveryGlyphHasInk)
{
    const QMetaEnum icons = QMetaEnum::fromType<Icon>();
    for (int i = 0; i < icons.keyCount(); ++i) {
        const auto icon = Icon(icons.value(i));
        const QImage drawn = image(icon);
        int inked = 0;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x)
                inked += qAlpha(drawn.pixel(x, y)) >= 128;
        }
        EXPECT_GE(inked, 6) << icons.key(i);
    }
}

// Icons shown side by side, where a user tells the choices apart by the
// drawing alone: no two of a group may look alike at 16 pixels.
TEST_F(IconFontDrawings, IconsShownTogetherLookDifferent)
{
    const struct
    {
        const char *group;
        std::vector<Icon> icons;
    } groups[] = {
        {"canvas tool bar",
         {Icon::pointer_16, Icon::hand_tool_16, Icon::frame_16, Icon::rectangle_16, Icon::ellipse_16,
          Icon::polygon_16, Icon::star_16, Icon::text_24, Icon::background_outline_16}},
        {"layer kinds",
         {Icon::settings_16, Icon::frame_16, Icon::rectangle_16, Icon::ellipse_16, Icon::polygon_16,
          Icon::star_16, Icon::text_16, Icon::image_16, Icon::component_16}},
        {"geometry fields",
         {Icon::positionLabel_x_16, Icon::positionLabel_y_16, Icon::widthLabel_width_16,
          Icon::heightLabel_height_16, Icon::rotation_16}},
        {"chevrons", {Icon::arrow_down_16, Icon::arrow_up_16, Icon::arrow_left_16, Icon::arrow_right_16}},
    };
    const QMetaEnum names = QMetaEnum::fromType<Icon>();
    for (const auto &group : groups) {
        for (size_t i = 0; i < group.icons.size(); ++i) {
            for (size_t j = i + 1; j < group.icons.size(); ++j) {
                // A tenth of the cell keeps two drawings apart at a glance.
                EXPECT_GE(differingPixels(image(group.icons[i]), image(group.icons[j])), pixels * pixels / 10)
                    << group.group << ": " << names.valueToKey(int(group.icons[i])) << " and "
                    << names.valueToKey(int(group.icons[j]));
            }
        }
    }
}

// A glyph name that maps to nothing leaves an icon blank, and QML only says
// so at run time, if at all: every name the QML and JavaScript files read
// from the glyph map, and every "iconName" of the designer's icon tables,
// must be a glyph of the font.
TEST_F(IconFontDrawings, EveryGlyphNameAskedForIsInTheFont)
{
    const QMetaEnum icons = QMetaEnum::fromType<Icon>();
    const QRegularExpression qmlName(QStringLiteral(R"(\bicons\.([A-Za-z_][A-Za-z0-9_]*))"));
    const QRegularExpression tableName(QStringLiteral(R"re("iconName"\s*:\s*"([^"]*)")re"));
    int asked = 0;
    for (const char *root : {ORVEX_SOURCE_TREE "/src", ORVEX_SOURCE_TREE "/share"}) {
        QDirIterator files(TestSupport::buildPath(QString::fromUtf8(root)), {"*.qml", "*.js", "*.mjs", "designericons*.json"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains("/tests/") && path.endsWith(".json"))
                continue; // icon tables of the tests name unknown icons on purpose
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression &pattern : {qmlName, tableName}) {
                for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
                    const QString name = match.captured(1);
                    bool known = false;
                    const int code = icons.keyToValue(name.toLatin1().constData(), &known);
                    ++asked;
                    EXPECT_TRUE(known && m_font.supportsCharacter(QChar(char16_t(code))))
                        << path.toStdString() << ": " << name.toStdString();
                }
            }
        }
    }
    EXPECT_GT(asked, 100);
}
