/*
 * Compares the font family and style models with what QFontDatabase and QFontMetricsF report on
 * the running machine, so no metrics or style lists are hard-coded. The fixture registers an
 * application font, and family() picks the name that both the models and Qt are then asked about.
 * In the style test the order of calls matters, because the change signal is counted across
 * successive setFamily calls.
 */
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectorfontmodels.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSignalSpy>

#include <cmath>
#include <testsupport/treepaths.h>

using PropertyInspector::PropertyInspectorFontFamilyModel;
using PropertyInspector::PropertyInspectorFontStyleModel;

namespace {

class FontModels : public testing::Test
{
protected:
    FontModels()
    {
        QFontDatabase::addApplicationFont(TestSupport::buildPath(QStringLiteral(ORVEX_INTER_FONT)));
    }

    // Falls back to the first listed family, or to an empty string when there is none, which the
    // first test asserts against.
    QString family() const
    {
        const QStringList families = QFontDatabase::families();
        return families.contains("Inter Variable") ? QString("Inter Variable") : families.value(0);
    }
};

TEST_F(FontModels, LineHeightIsZeroWithoutFamilyOrSizeAndRoundsUp)
{
    PropertyInspectorFontFamilyModel families;
    ASSERT_FALSE(family().isEmpty());
    EXPECT_EQ(families.naturalLineHeight("", "", 13), 0);
    EXPECT_EQ(families.naturalLineHeight(family(), "", 0), 0);
    EXPECT_EQ(families.naturalLineHeight(family(), "", -4), 0);

    QFont font(family(), -1, -1, false);
    font.setPixelSize(13);
    const double height = QFontMetricsF(font).height();
    const int natural = families.naturalLineHeight(family(), "", 13);
    // Rounding to the nearest number could cut a line off: a height of 15.2 has to give 16, not
    // 15.
    EXPECT_EQ(natural, int(std::ceil(height)));
    EXPECT_GE(double(natural), height);
}

TEST_F(FontModels, FamiliesAreFoundOnlyWithTheirExactCase)
{
    PropertyInspectorFontFamilyModel families;
    const int index = families.indexOfFamily(family());
    ASSERT_GE(index, 0);
    EXPECT_EQ(families.data(families.index(index), PropertyInspectorFontFamilyModel::FamilyNameRole), family());
    // "Inter Variable" is found, while "INTER VARIABLE" has to give -1.
    EXPECT_EQ(families.indexOfFamily(family().toUpper()), -1);
    EXPECT_FALSE(families.data(families.index(index), Qt::DecorationRole).isValid());
}

TEST_F(FontModels, SettingAFamilyListsItsStylesOnce)
{
    PropertyInspectorFontStyleModel styles;
    QSignalSpy familyChanged(&styles, &PropertyInspectorFontStyleModel::familyChanged);

    styles.setFamily(family());
    styles.setFamily(family());

    EXPECT_EQ(familyChanged.count(), 1);
    EXPECT_EQ(styles.rowCount(), QFontDatabase::styles(family()).size());
    EXPECT_FALSE(styles.resolvedStyleName().isEmpty());
    ASSERT_GT(styles.rowCount(), 0);
    const QString first = styles.data(styles.index(0), PropertyInspectorFontStyleModel::StyleNameRole).toString();
    EXPECT_EQ(styles.indexOfStyle(first), 0);
    EXPECT_EQ(styles.indexOfStyle(first.toUpper() + "x"), -1);

    // A name that differs only in case counts as another family, so the signal count goes from 1
    // to 2.
    styles.setFamily(family().toLower());
    EXPECT_EQ(familyChanged.count(), 2);

    styles.setFamily("No Such Family Anywhere");
    EXPECT_TRUE(styles.resolvedStyleName().isEmpty());
}

} // namespace
