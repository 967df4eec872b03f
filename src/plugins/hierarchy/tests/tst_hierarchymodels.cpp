#include <hierarchy/hierarchymanager.h>
#include <hierarchy/nodeidpayload.h>

#include <designercore/tests/projectmodeltesthelpers.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMimeData>

namespace {

using namespace ProjectModelTest;
using Hierarchy::HiddenRole;

int argc = 1;
char arg0[] = "hierarchy_tests";
char *argv[] = {arg0, nullptr};

class HierarchyModels : public ModelTest
{
protected:
    HierarchyModels()
    {
        static QApplication application(argc, argv);
        {
            ProjectModelTransaction transaction{model, "activate"};
            page = model.createPage(pageRequest("Page1", "Page 1"));
            model.setActivePage(NodeId{page.internalId()});
        }
    }

    // Layers A, B, C under the page, stored in that order; B is a rectangle.
    void addLayers()
    {
        const int p = page.internalId();
        execute(insertObject(a, p, 1.0));
        execute(insertObject(b, p, 2.0, 4, 397));
        execute(insertObject(c, p, 3.0, 1));
        execute(insertObject(child, c, 1.0));
        manager.refresh();
    }

    std::vector<int> rowIds(const QModelIndex &parent = {})
    {
        std::vector<int> ids;
        auto &layers = manager.layersModel();
        for (int row = 0; row < layers.rowCount(parent); ++row)
            ids.push_back(int(layers.index(row, 0, parent).internalId()));
        return ids;
    }

    PageId page;
    const int a = 33554433, b = 33554434, c = 33554435, child = 33554436;
    Hierarchy::HierarchyManager manager{model};
};

TEST_F(HierarchyModels, LayersShowTopmostFirstAndPassTheModelTester)
{
    addLayers();
    QAbstractItemModelTester layersTester(&manager.layersModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester pagesTester(&manager.pagesModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(rowIds(), (std::vector<int>{c, b, a}));
    EXPECT_EQ(rowIds(manager.layersModel().index(0, 0)), std::vector<int>{child});
    EXPECT_EQ(manager.layersModel().parent(manager.layersModel().index(0, 0, manager.layersModel().index(0, 0))),
              manager.layersModel().index(0, 0));
    EXPECT_EQ(manager.pagesModel().rowCount(), 1);
}

TEST_F(HierarchyModels, FlagsToolTipsAndKinds)
{
    addLayers();
    auto &layers = manager.layersModel();
    EXPECT_EQ(int(layers.flags(layers.index(0, 0)) & ~0x06), 0x29);
    EXPECT_EQ(int(layers.flags(layers.index(2, 0)) & ~0x06), 0xA1);
    EXPECT_EQ(int(layers.flags(layers.index(2, 1))), 0xA1 | 0x10);
    EXPECT_EQ(int(layers.flags({})), 0x08);
    EXPECT_EQ(layers.data(layers.index(0, 0), Qt::ToolTipRole).toString(), "Frame");
    EXPECT_EQ(layers.data(layers.index(1, 0), Qt::ToolTipRole).toString(), "Rectangle");
    EXPECT_EQ(layers.data(layers.index(1, 1), Qt::ToolTipRole).toString(), "Toggle hide / show.");
    EXPECT_EQ(layers.data(layers.index(1, 2), Qt::ToolTipRole).toString(), "Toggle lock / unlock.");
}

TEST_F(HierarchyModels, RenameWritesOneHistoryRowAndKeepsNamesOfSpaces)
{
    addLayers();
    auto &layers = manager.layersModel();
    EXPECT_TRUE(layers.setData(layers.index(2, 0), QStringLiteral(" Hero "), Qt::DisplayRole));
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Rename node Node(33554433) to 'Hero'");
    EXPECT_EQ(layers.data(layers.index(2, 0)).toString(), "Hero");

    const auto before = history();
    EXPECT_FALSE(layers.setData(layers.index(2, 0), QStringLiteral("   "), Qt::DisplayRole));
    EXPECT_FALSE(layers.setData(layers.index(2, 0), QStringLiteral("Hero"), Qt::DisplayRole));
    EXPECT_EQ(history(), before);

    EXPECT_TRUE(layers.setData(layers.index(1, 0), QString(), Qt::DisplayRole));
    EXPECT_EQ(rows("SELECT display_name FROM nodes WHERE id=33554434"), std::vector<std::string>{"Rectangle"});
}

TEST_F(HierarchyModels, ToggleInvertsWhateverIsPassedAndChildrenOfHiddenReadHidden)
{
    addLayers();
    auto &layers = manager.layersModel();
    EXPECT_TRUE(layers.setData(layers.index(0, 1), 0, Qt::CheckStateRole));
    EXPECT_TRUE(layers.data(layers.index(0, 0), HiddenRole).toBool());
    const QModelIndex childIndex = layers.index(0, 1, layers.index(0, 0));
    EXPECT_TRUE(layers.data(childIndex, HiddenRole).toBool());
    EXPECT_EQ(layers.data(childIndex, Qt::CheckStateRole).toInt(), 2);

    EXPECT_TRUE(layers.setData(layers.index(0, 1), 2, Qt::CheckStateRole));
    EXPECT_FALSE(layers.data(layers.index(0, 0), HiddenRole).toBool());
}

TEST_F(HierarchyModels, MimeDataCountsOneRowOnce)
{
    addLayers();
    auto &layers = manager.layersModel();
    std::unique_ptr<QMimeData> data{layers.mimeData({layers.index(1, 0), layers.index(1, 1), layers.index(1, 2),
                                                     layers.index(0, 0)})};
    EXPECT_EQ(data->data("application/vnd.dravikapp.projectnode.list"), "[33554434,33554435]");
    EXPECT_FALSE(Hierarchy::readNodeIdPayload("not json"));
}

TEST_F(HierarchyModels, PageRenameToEmptyTakesTheNextFreeName)
{
    {
        ProjectModelTransaction transaction{model, "pages"};
        model.createPage(pageRequest("Page3", "Page 3"));
        model.createPage(pageRequest("Unnamed"));
    }
    manager.refresh();
    auto &pages = manager.pagesModel();
    ASSERT_EQ(pages.rowCount(), 3);
    pages.setData(pages.index(0, 0), QStringLiteral("Page 1"), Qt::DisplayRole);
    EXPECT_TRUE(pages.setData(pages.index(2, 0), QString(), Qt::DisplayRole));
    EXPECT_EQ(pages.data(pages.index(2, 0)).toString(), "Page 2");
    EXPECT_TRUE(pages.data(pages.index(0, 0), Hierarchy::ActivePageRole).toBool());
}

} // namespace
