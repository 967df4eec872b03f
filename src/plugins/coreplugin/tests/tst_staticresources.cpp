// The resource bundles the Core and the utility library register before the
// application exists, and the application font StyleHelper reads from them.
#include <coreplugin/testsupport/coretestsupport.h>

#include <utils/stylehelper.h>

using CoreTest::CoreTestBase;

namespace {

class StaticResources : public CoreTestBase
{};

} // namespace

TEST_F(StaticResources, BundlesOpenAndTheTitilliumFontLoads)
{
    const QStringList files = {
        ":/icons/spinner_small.png",
        ":/icons/spinner_small@2x.png",
        ":/icons/spinner_medium.png",
        ":/icons/spinner_medium@2x.png",
        ":/icons/spinner_large.png",
        ":/icons/spinner_large@2x.png",
        ":/fancyactionbar/images/mode_welcome.png",
        ":/fancyactionbar/images/mode_design.png",
        ":/dravikfonts/TitilliumWeb-Regular.ttf",
        ":/core/images/zizidozivezlogo-big.png",
    };
    for (const QString &file : files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(Utils::StyleHelper::titilliumFontFamilies(), QStringList{"Titillium Web"});
}
