// Shows the hierarchy panel at 240 px over a small project and writes a
// picture of it: two pages, layers of every built-in kind with a frame
// holding children, three adjacent layers selected.
#include <hierarchy/hierarchymanager.h>
#include <hierarchy/hierarchytreeview.h>
#include <hierarchy/hierarchywidget.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <systemstorage/builtinids.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QSettings>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <format>
#include <testsupport/treepaths.h>

using namespace DesignerCore;

// Builds a throwaway project in a temporary directory, fills it partly through model transactions
// and partly with direct SQL, opens the panel on it and saves a grab of the widget as an image.
// The order of the setup matters: SQLite is initialized before a database is opened, the storage
// is attached before the manager is created, and the rows are in place before the refresh and the
// widget. A timer inside the event loop takes the picture and then quits, after which the project
// is detached.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings themeSettings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(themeSettings);
    Utils::setMavrenTheme(theme);
    Sqlite::LibraryInitializer::initialize();
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/hierarchy.png");
    QTemporaryDir directory;
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    // The model gets the address of this pointer while it is still null, because the storage
    // belongs to the resources built further down. It has to be filled before attachProject.
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectActivationContext context{std::filesystem::path(directory.filePath("cache").toStdString())};
    ProjectResources resources{directory.filePath("Showcase.orvex").toStdString(), &observers, &notifier, context};
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());

    Hierarchy::HierarchyManager manager{model};
    PageId page;
    {
        ProjectModelTransaction transaction{model, "Set up"};
        page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", "Home"});
        model.createPage(PageCreationRequest{NodeId{}, false, "About", "About"});
        model.setActivePage(NodeId{page.internalId()});
    }
    {
        // Held for the direct statements only; the block ends before the manager refreshes.
        Sqlite::DatabaseLockGuard lock{resources.projectDatabase()};
        // Writes one layer as two rows that share an id. The parent's id sits in the upper 32 bits
        // of parent_id, so parent 33554435 is stored as 144115200960757760. The cast to 64 bits
        // must come before the shift, as an int has no room for it.
        const auto insert = [&](int id, int parent, double order, int traits, int type, const char *name) {
            resources.projectDatabase().execute(
                std::format("INSERT INTO nodes(id, parent_id, order_index, traits, display_name) VALUES({}, {}, {}, {}, '{}')",
                            id, static_cast<long long>(static_cast<std::uint64_t>(parent) << 32), order, traits, name));
            resources.projectDatabase().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, {})", id, type));
        };
        insert(33554433, page.internalId(), 1, 4, BuiltinIds::Type::Text, "Title");
        insert(33554434, page.internalId(), 2, 4, BuiltinIds::Type::RectangleShape, "Background");
        // This id is the parent of the next three layers, whose order_index starts again at 1
        // because it counts within a parent.
        insert(33554435, page.internalId(), 3, 1, BuiltinIds::Type::Item, "Hero");
        insert(33554436, 33554435, 1, 4, BuiltinIds::Type::RectangleShape, "Card");
        insert(33554437, 33554435, 2, 4, BuiltinIds::Type::Image, "Photo");
        insert(33554438, 33554435, 3, 4, BuiltinIds::Type::EllipseShape, "Badge");
        // One layer of each further kind, so every kind icon is on the picture.
        insert(33554439, page.internalId(), 4, 4, BuiltinIds::Type::RegularPolygonShape, "Polygon");
        insert(33554440, page.internalId(), 5, 4, BuiltinIds::Type::StarShape, "Star");
        insert(33554441, page.internalId(), 6, 4, BuiltinIds::Type::TextInput, "Text Input");
        insert(33554442, page.internalId(), 7, 4, BuiltinIds::Type::TextEdit, "Text Edit");
        insert(33554443, page.internalId(), 8, 4, BuiltinIds::Type::AbstractButton, "Object");
    }
    // The layers were inserted behind the model's back, so the manager is told to catch up before
    // the panel is built.
    manager.refresh();

    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    widget.resize(240, 480);
    widget.show();
    QTreeView *layers = widget.layersView();
    layers->expandAll();
    auto &layersModel = manager.layersModel();
    const QModelIndex hero = layersModel.indexOfNode(33554435);
    // Select adds to the selection, so the rows 0, 1 and 2 under "Hero" end up selected together.
    for (int row = 0; row < 3; ++row)
        layers->selectionModel()->select(layersModel.index(row, 0, hero),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);

    {
        ProjectModelTransaction transaction{model, "Lock and hide"};
        const NodeId locked[] = {NodeId{33554434}};
        model.lockNodes(NodeId{page.internalId()}, locked);
        const NodeId hidden[] = {NodeId{33554435}};
        model.hideNodes(NodeId{page.internalId()}, hidden);
    }

    // The delay starts to count down once exec() runs and leaves the panel half a second to
    // settle. Capturing by reference works because the locals of main outlive exec().
    QTimer::singleShot(500, [&] {
        // Grabbed before the drop state is set, so the drop line comes only from the painter
        // below.
        QPixmap picture = widget.grab();
        // A drop line with its diamond under "Background", as a drag shows it.
        auto *view = widget.layersView();
        const QRect row = view->visualRect(layersModel.indexOfNode(33554434));
        // The row's own rectangle starts after the indentation; the hover rectangle starts at 0
        // and spans the viewport.
        view->setHoverRect(QRect(0, row.top(), view->viewport()->width() - 1, row.height() - 1));
        view->setDropPosition(Hierarchy::HierarchyTreeView::Below);
        QPainter painter(&picture);
        // The picture uses the widget's coordinates and the row the viewport's, so the origin is
        // shifted by the viewport's place in the widget.
        painter.translate(view->viewport()->mapTo(&widget, QPoint(0, 0)));
        QStyleOptionViewItem option;
        option.rect = row;
        view->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, view);
        // Painting has to end before the pixmap is saved.
        painter.end();
        picture.save(output);
        application.quit();
    });
    const int result = application.exec();
    // The resources are destroyed before the model, being declared later, so the model lets go of
    // their storage first.
    model.detachProject();
    return result;
}
