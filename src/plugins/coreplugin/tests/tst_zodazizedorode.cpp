// The application style's splitter handles: thin for mini splitters only.
#include "coretestsupport.h"

#include <coreplugin/zodazizedorode.h>

#include <QSplitter>
#include <QStyleFactory>

namespace {
class ZodazizedOrodeTest : public CoreTest::CoreTestBase
{};
} // namespace

TEST_F(ZodazizedOrodeTest, OnlyMiniSplittersGetOnePixelHandles)
{
    ZodazizedOrode style(QStyleFactory::keys().constFirst());
    QSplitter mini;
    mini.setProperty("minisplitter", true);
    QSplitter plain;
    const QSize contents(5, 5);

    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &mini), QSize(1, 1));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &plain),
              style.baseStyle()->sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &plain));
    mini.setProperty("minisplitter", false);
    EXPECT_NE(style.sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &mini), QSize(1, 1));
}
