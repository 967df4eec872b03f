#pragma once

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <systemstorage/builtinids.h>

#include <QColor>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

namespace DesignerCoreTest {

// Makes or opens a project file as the program keeps them, runs `edit` with
// a model attached to it and closes the file again, so another process can
// open it.
inline void editProjectFile(const std::string &file,
                            const std::filesystem::path &cache,
                            const std::function<void(DesignerCore::ProjectModel &, DesignerCore::ProjectStorage &)> &edit)
{
    using namespace DesignerCore;
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectActivationContext context{cache};
    ProjectResources resources{file, &observers, &notifier, context};
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());
    edit(model, resources.storage());
    model.detachProject();
}

enum class RectangleLooks { Hues, Distinct, Grey };

// A page "Home" of `count` rectangles as the rectangle tool makes them (its
// name, type and values), in a grid of 100 columns, 30 apart, in 360 hues;
// or, Distinct, no two layers alike: each rectangle of a colour, a size and
// a radius of its own, every fifth layer a text of its own; or, Grey, the
// Hues grid in one grey at half the size, with the same ids. Made the active
// page; `objects`, when given, gets their objects in order. The caller holds
// the transaction.
inline DesignerCore::PageId writeRectanglePage(DesignerCore::ProjectModel &model,
                                               int count,
                                               RectangleLooks looks = RectangleLooks::Hues,
                                               std::vector<DesignerCore::ObjectId> *objects = nullptr)
{
    using namespace DesignerCore;
    namespace Item = BuiltinIds::Property::Item;
    const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
    for (int index = 0; index < count; ++index) {
        const double x = index % 100 * 30;
        const double y = index / 100 * 30;
        ObjectCreationRequest request;
        request.placement = Placement::under(page);
        if (looks == RectangleLooks::Hues || looks == RectangleLooks::Grey) {
            const bool grey = looks == RectangleLooks::Grey;
            request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
            request.displayName = Utils::ShortString("Rectangle");
            request.properties = {{Item::x, x},
                                  {Item::y, y},
                                  {Item::width, grey ? 10.0 : 20.0},
                                  {Item::height, grey ? 10.0 : 20.0},
                                  {BuiltinIds::Property::RectangleShape::fillColor,
                                   grey ? QColor(128, 128, 128) : QColor::fromHsv(index % 360, 200, 220)},
                                  {BuiltinIds::Property::RectangleShape::radius, 0LL}};
        } else if (index % 5 == 4) {
            const QColor colour(index % 256, index / 256 % 256, 64 + index / 65536 % 192);
            request.typeId = TypeId{BuiltinIds::Type::Text};
            request.displayName = Utils::ShortString("Text");
            request.properties = {{Item::x, x},
                                  {Item::y, y},
                                  {Item::width, 28.0},
                                  {Item::height, 20.0},
                                  {BuiltinIds::Property::Text::text, Utils::ShortString(std::string_view(std::to_string(index)))},
                                  {BuiltinIds::Property::Text::color, colour}};
        } else {
            const QColor colour(index % 256, index / 256 % 256, 64 + index / 65536 % 192);
            request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
            request.displayName = Utils::ShortString("Rectangle");
            request.properties = {{Item::x, x},
                                  {Item::y, y},
                                  {Item::width, 12.0 + index % 13},
                                  {Item::height, 12.0 + index / 13 % 11},
                                  {BuiltinIds::Property::RectangleShape::fillColor, colour},
                                  {BuiltinIds::Property::RectangleShape::radius, (long long)(index % 5)}};
        }
        const ObjectId object = model.createObjects(request);
        if (objects)
            objects->push_back(object);
    }
    model.setActivePage(page);
    return page;
}

} // namespace DesignerCoreTest
