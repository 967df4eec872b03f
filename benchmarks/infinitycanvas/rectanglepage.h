/*
 * Builds a project in a temporary directory, fills its one page with equally spaced rectangles,
 * and keeps it alive so that benchmarks can share it. The constructor does all the work: it opens
 * the project's resources, attaches the model, creates the objects in one transaction and writes
 * instance information to the cache by hand, so no render process is needed. The placing decides
 * which geometry goes into the project's properties, which into the cache, and what the
 * rectangles' parent is. Callers get pages through a lookup that builds each combination of count
 * and placing on first use.
 */
#pragma once

// What the canvas benchmarks share: a project whose active page holds a grid
// of rectangles, with their geometry in the cache as the puppet would have
// left it.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace CanvasBenchmark {

using namespace DesignerCore;

constexpr int columns = 100;

// Row by row from the top left, with 10 units between neighbours: index 205 is column 5, row 2, so
// its cell starts at (150, 60).
inline QRectF cell(int index)
{
    return QRectF((index % columns) * 30.0, (index / columns) * 30.0, 20, 20);
}

// StoredInAFrame is StoredAndMovable with every rectangle inside one frame
// that fills the page's top left.
enum class Placing { CacheOnly, StoredAndMovable, StoredUnreported, StoredInAFrame };

struct Page
{
    // StoredAndMovable also stores x and y and lets the tools move them;
    // StoredUnreported stores x, y, width and height and nothing in the
    // cache, as before the render process's first answer.
    Page(int count, Placing placing)
    {
        resources = std::make_unique<ProjectResources>(dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                       &observers, &notifier, context);
        // The model was given the address of this pointer, not a storage, so it is set before the
        // project is attached.
        currentStorage = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
        const bool inFrame = placing == Placing::StoredInAFrame;
        const bool movable = placing == Placing::StoredAndMovable || inFrame;
        ProjectModelTransaction transaction{model, "Create"};
        page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        NodeId parent = page;
        if (inFrame) {
            // The added row covers a partly filled last one: 250 rectangles give 3 rows, height
            // 90. A full multiple such as 200 also gives 3, leaving one row empty.
            const QRectF area(0, 0, columns * 30.0, (count / columns + 1) * 30.0);
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.kind = 1;
            request.placement = Placement::under(page);
            request.properties = {{BuiltinIds::Property::Item::x, 0.0}, {BuiltinIds::Property::Item::y, 0.0},
                                  {BuiltinIds::Property::Item::width, area.width()},
                                  {BuiltinIds::Property::Item::height, area.height()}};
            frame = model.createObjects(request);
            parent = frame;
            QmlPuppetCommunication::Information information;
            information.size = area.size();
            information.boundingRect = area;
            information.isMovable = true;
            // The frame sits at the page's origin, so its position and parent transform are left
            // at their defaults, and cell coordinates are the same inside the frame as on the
            // page.
            resources->cacheStorage().storeInstanceInfo(frame, information);
        }
        for (int index = 0; index < count; ++index) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.placement = Placement::under(parent);
            // CacheOnly rectangles get no geometry properties at all; theirs exists only in the
            // cache.
            if (movable || placing == Placing::StoredUnreported) {
                request.properties = {{BuiltinIds::Property::Item::x, cell(index).x()},
                                      {BuiltinIds::Property::Item::y, cell(index).y()}};
            }
            if (placing == Placing::StoredUnreported) {
                request.properties.push_back({BuiltinIds::Property::Item::width, cell(index).width()});
                request.properties.push_back({BuiltinIds::Property::Item::height, cell(index).height()});
            }
            const NodeId node = model.createObjects(request);
            nodes.push_back(node);
            if (placing == Placing::StoredUnreported)
                continue;
            QmlPuppetCommunication::Information information;
            information.position = cell(index).topLeft();
            information.size = cell(index).size();
            // The bounding rectangle is in the item's own coordinates and starts at zero; the
            // offset is carried by the position and the parent transform.
            information.boundingRect = QRectF(QPointF(0, 0), cell(index).size());
            information.parentTransform = QTransform::fromTranslate(cell(index).x(), cell(index).y());
            information.isMovable = movable;
            resources->cacheStorage().storeInstanceInfo(node, information);
        }
        model.setActivePage(page);
    }

    // Declared first, so destroyed last: the directory is removed after the resources using its
    // files are gone.
    QTemporaryDir dir;
    ProjectActivationContext context{};
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    ProjectStorageInterface *currentStorage = nullptr;
    SceneHandOver handOver{&notifier};
    ProjectModel model{&currentStorage, &observers, &handOver, &notifier};
    std::unique_ptr<ProjectResources> resources;
    PageId page;
    // Set for StoredInAFrame only, and not listed in the nodes.
    NodeId frame;
    // In creation order, so the node at an index lies at the cell of that index.
    std::vector<NodeId> nodes;
};

// One page per size for the whole run.
inline Page &page(int count, Placing placing)
{
    // Each page is built in place on the heap and stays there, because its members hold each
    // other's addresses. Benchmarks asking for the same key share one page, including changes made
    // to it.
    static std::map<std::pair<int, Placing>, std::unique_ptr<Page>> pages;
    auto &entry = pages[{count, placing}];
    if (!entry)
        entry = std::make_unique<Page>(count, placing);
    return *entry;
}

} // namespace CanvasBenchmark
