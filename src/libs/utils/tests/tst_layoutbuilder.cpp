/*
 * Checks that declarative builders such as Form, Grid and Flow produce the expected Qt layouts,
 * and that FlowLayout places its items correctly. The builder cases are a table of functions: each
 * one installs a layout on an empty host widget and inspects the result, while the loop around
 * them counts soft asserts. The FlowLayout part uses spacer items of fixed size, so each position
 * can be worked out by hand from sizes, spacing and margins.
 */
#include "uitestsupport.h"

#include <utils/flowlayout.h>
#include <utils/layoutbuilder.h>

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

#include <functional>

using namespace Layouting;

namespace {

class LayoutBuilderTest : public UiTest::ApplicationTest
{};

struct BuilderCase
{
    // Shown by SCOPED_TRACE, so a failure inside a lambda can be matched to its case.
    const char *name;
    std::function<void(QWidget &host)> check;
    // The exact number of soft asserts the case must raise. Zero means it has to run without one.
    int softAsserts = 0;
};

QLabel *labelOf(QFormLayout *form, int row)
{
    // The row must have a label item. The result is null when its widget is not a QLabel.
    return qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
}

} // namespace

TEST_F(LayoutBuilderTest, BuildersFillTheirLayouts)
{
    const BuilderCase cases[] = {
        {"form row of text, widget and break",
         [](QWidget &host) {
             auto edit = new QLineEdit;
             Form{"Name:", edit, Break()}.installOn(&host);
             auto form = qobject_cast<QFormLayout *>(host.layout());
             // The closing Break() ends the row without opening an empty second one.
             ASSERT_EQ(form->rowCount(), 1);
             QLabel *label = labelOf(form, 0);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->text(), "Name:");
             EXPECT_EQ(label->textInteractionFlags(), Qt::TextSelectableByMouse);
             EXPECT_EQ(label->buddy(), edit);
             EXPECT_EQ(form->fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);
         }},
        {"form row of four cells packs three into a box",
         [](QWidget &host) {
             auto first = new QLineEdit;
             Form{"Size:", first, new QLineEdit, "px"}.installOn(&host);
             auto form = qobject_cast<QFormLayout *>(host.layout());
             ASSERT_EQ(form->rowCount(), 1);
             // The first cell becomes the label. The other three share the single field position
             // of the row, so they are packed into a horizontal box.
             auto box = qobject_cast<QHBoxLayout *>(form->itemAt(0, QFormLayout::FieldRole)->layout());
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->count(), 3);
             EXPECT_EQ(box->contentsMargins(), QMargins());
             EXPECT_EQ(labelOf(form, 0)->buddy(), first) << "the buddy is found inside the box";
         }},
        {"form rows of text only and of two texts",
         [](QWidget &host) {
             Form{"alone", Break(), "Key:", "value"}.installOn(&host);
             auto form = qobject_cast<QFormLayout *>(host.layout());
             // A text alone in its row adds no row, so "Key:" with its value is row 0.
             ASSERT_EQ(form->rowCount(), 1);
             auto field = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::FieldRole)->widget());
             ASSERT_NE(field, nullptr);
             EXPECT_EQ(field->text(), "value");
         }},
        {"stretch and skipped cells in a box",
         [](QWidget &host) {
             // The empty string and the null widget add nothing, which leaves the stretch and the
             // text. The cast gives the null pointer a widget type, so the right kind of cell is
             // chosen.
             HorizontalBox{QString(), static_cast<QWidget *>(nullptr), Stretch(), "text", noMargin}.installOn(&host);
             auto box = qobject_cast<QHBoxLayout *>(host.layout());
             ASSERT_EQ(box->count(), 2);
             ASSERT_NE(box->itemAt(0)->spacerItem(), nullptr);
             EXPECT_EQ(box->stretch(0), 1);
             EXPECT_EQ(box->contentsMargins(), QMargins());
         }},
        {"stretch in a flow is dropped",
         [](QWidget &host) {
             Flow{Stretch(), "a", QString(), static_cast<QWidget *>(nullptr)}.installOn(&host);
             EXPECT_EQ(host.layout()->metaObject()->className(), QByteArray("Layouting::FlowLayout"));
             // Only "a" remains: the stretch is dropped with one soft assert, the empty string and
             // the null widget without any.
             EXPECT_EQ(host.layout()->count(), 1);
         },
         1},
        {"grid cells and break",
         [](QWidget &host) {
             auto a = new QLabel("a"), b = new QLabel("b"), c = new QLabel("c"), d = new QLabel("d");
             Grid{a, b, c, Break(), d}.installOn(&host);
             auto grid = qobject_cast<QGridLayout *>(host.layout());
             const auto cell = [grid](QWidget *w) {
                 int row, column, rowSpan, columnSpan;
                 grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
                 // Column first, so that x runs across the grid and y down: d, placed after the
                 // break, is at (0, 1).
                 return QPoint(column, row);
             };
             EXPECT_EQ(cell(a), QPoint(0, 0));
             EXPECT_EQ(cell(b), QPoint(1, 0));
             EXPECT_EQ(cell(c), QPoint(2, 0));
             EXPECT_EQ(cell(d), QPoint(0, 1));
         }},
        {"nested layouts, margins and alignment",
         [](QWidget &host) {
             VerticalBox{HorizontalBox{"a", "b"}, contentsMargins(1, 2, 3, 4), alignment(Qt::AlignTop),
                         Label{text("shown"), wordWrap(true)}, TextEdit{markdown("**b**"), readOnly(true)}}
                 .installOn(&host);
             QLayout *box = host.layout();
             // Five arguments but three items: margins and alignment are settings of the box and
             // take no cell.
             ASSERT_EQ(box->count(), 3);
             EXPECT_EQ(box->itemAt(0)->layout()->count(), 2);
             EXPECT_EQ(box->contentsMargins(), QMargins(1, 2, 3, 4));
             EXPECT_EQ(box->alignment(), Qt::AlignTop);
             auto label = qobject_cast<QLabel *>(box->itemAt(1)->widget());
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->text(), "shown");
             EXPECT_TRUE(label->wordWrap());
         }},
    };
    for (const BuilderCase &builderCase : cases) {
        SCOPED_TRACE(builderCase.name);
        // A new capture and a new host for each case, so neither messages nor layouts carry over.
        TestSupport::MessageCapture messages;
        QWidget host;
        builderCase.check(host);
        // An ASSERT inside a lambda leaves only that lambda, so the count is still checked and the
        // next cases still run.
        EXPECT_EQ(messages.softAssertCount(), builderCase.softAsserts);
    }
}

namespace {

// Spacer items of fixed size stand in for widgets: they bring no style spacing.
FlowLayout *flowOf(std::initializer_list<QSize> sizes, int spacing, int verticalSpacing)
{
    // The layout has no parent, so the caller must delete it, and the spacer items added below go
    // with it.
    auto flow = new FlowLayout;
    flow->setSpacing(spacing);
    flow->setVerticalSpacing(verticalSpacing);
    for (const QSize size : sizes)
        flow->addItem(new QSpacerItem(size.width(), size.height()));
    return flow;
}

QRect geometryOf(FlowLayout *flow, int index)
{
    // The index must be valid, since itemAt() returns null beyond the last item.
    return flow->itemAt(index)->geometry();
}

} // namespace

TEST_F(LayoutBuilderTest, FlowLayoutWrapsAndPlacesLines)
{
    std::unique_ptr<FlowLayout> flow(flowOf({{50, 20}, {50, 30}, {50, 20}}, 10, 7));
    flow->setContentsMargins(2, 3, 4, 5);
    // Margins of 2 and 4 leave 120 of the 126 pixels. Two items need 50 + 10 + 50 = 110 and fit, a
    // third would need 170, so it wraps and the height is that of two lines.
    EXPECT_EQ(flow->heightForWidth(126), 3 + 30 + 7 + 20 + 5);
    EXPECT_EQ(geometryOf(flow.get(), 0), QRect()) << "asking for a height places nothing";

    flow->setGeometry(QRect(0, 0, 126, 100));
    EXPECT_EQ(geometryOf(flow.get(), 0), QRect(2, 3 + 5, 50, 20)) << "a 20-px item sits 5 px down in a 30-px line";
    // Left margin, first item and spacing give x = 2 + 50 + 10 = 62. As the tallest item it sets
    // the line height and starts at the top margin.
    EXPECT_EQ(geometryOf(flow.get(), 1), QRect(62, 3, 50, 30));
    EXPECT_EQ(geometryOf(flow.get(), 2), QRect(2, 3 + 30 + 7, 50, 20));
    EXPECT_EQ(flow->sizeHint(), QSize(50 + 10 + 50 + 10 + 50 + 2 + 4, 30 + 3 + 5)) << "one line, no spacing after the last";
    // The widest and the tallest item plus margins, as if each item stood on its own line.
    EXPECT_EQ(flow->minimumSize(), QSize(50 + 6, 30 + 8));

    flow->setAlignment(Qt::AlignRight);
    flow->setGeometry(QRect(0, 0, 126, 100));
    // QRect::right() is the last pixel inside, hence the extra 1. The first line has 10 pixels to
    // spare, which move its second item from x = 62 to 72, ending at 121.
    EXPECT_EQ(geometryOf(flow.get(), 1).right(), 126 - 4 - 1);
    EXPECT_EQ(geometryOf(flow.get(), 2).right(), 126 - 4 - 1);

    std::unique_ptr<FlowLayout> wide(flowOf({{300, 20}, {50, 20}}, 10, 0));
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setGeometry(QRect(0, 0, 120, 100));
    EXPECT_EQ(geometryOf(wide.get(), 0), QRect(0, 0, 300, 20)) << "a too wide item is not shrunk";
    // The wide item stays on the first line although it does not fit. The next one wraps to y =
    // 20, as the vertical spacing is 0.
    EXPECT_EQ(geometryOf(wide.get(), 1), QRect(0, 20, 50, 20));

    FlowLayout empty;
    empty.setContentsMargins(1, 1, 1, 1);
    EXPECT_EQ(empty.minimumSize(), QSize(1, 1));
    // Indexes out of range give a null pointer, both for an empty layout and for a negative
    // number.
    EXPECT_EQ(empty.itemAt(0), nullptr);
    EXPECT_EQ(empty.takeAt(-1), nullptr);
}
