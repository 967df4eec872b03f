#pragma once

// A project file with one active page and the hierarchy's manager over it.
#include <testsupport/designtheme.h>
#include <hierarchy/hierarchymanager.h>
#include <hierarchy/hierarchytreeview.h>
#include <hierarchy/hierarchywidget.h>

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <systemstorage/builtinids.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QSettings>
#include <QMessageBox>
#include <QTimer>
#include <testsupport/treepaths.h>

namespace HierarchyTest {

using namespace ProjectModelTest;

class HierarchyFixture : public ModelTest
{
protected:
    HierarchyFixture()
    {
        if (!Utils::mavrenTheme()) {
            TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        }
        {
            ProjectModelTransaction transaction{model, "activate"};
            page = model.createPage(pageRequest("Page1", "Page 1"));
            model.setActivePage(NodeId{page.internalId()});
        }
    }

    // Layers A, B, C under the page, stored in that order; B is a rectangle,
    // C a frame holding one child.
    void addLayers()
    {
        const int p = page.internalId();
        execute(insertObject(a, p, 1.0));
        execute(insertObject(b, p, 2.0, 4, BuiltinIds::Type::RectangleShape));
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

    // The description of the newest history row.
    std::string lastStep()
    {
        const auto steps = history();
        return steps.empty() ? std::string() : steps.back().substr(steps.back().find(' ') + 1);
    }

    PageId page;
    const int a = 33554433, b = 33554434, c = 33554435, child = 33554436;
    Hierarchy::HierarchyManager manager{model};
};

// Closes the next message box that opens and remembers its title and text.
class MessageBoxCatcher : public QObject
{
public:
    MessageBoxCatcher()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            titles.append(box->windowTitle());
            texts.append(box->text());
            box->done(QMessageBox::Ok);
        });
        m_timer.start();
    }

    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace HierarchyTest
