/*
 * Moves the selected items by writing new x or y values computed from their last reported
 * geometry. Both operations follow the same path: gather() picks the items that share the first
 * one's parent, boundingRect() gives the frame they occupy, and writeAll() stores the results in
 * one transaction. Sizes are never changed. The selection comes in through setSelection(), which
 * also tells listeners when an operation becomes possible or stops being so.
 */
#include "propertyinspectoraligndistribute.h"

#include "propertyinspectorbackend.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QRectF>

#include <algorithm>

namespace PropertyInspector {

namespace {

using Ids::ObjectId;

struct Item
{
    ObjectId object;
    QRectF rect;
};

// Writes are collected first and applied together, so each position is computed from the geometry
// as it was before the operation.
struct Write
{
    ObjectId object;
    Ids::PropertyDeclarationId declaration;
    double value;
};

Ids::PropertyDeclarationId itemDeclaration(std::string_view name)
{
    return Ids::PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(BuiltinIds::Type::Item, name))};
}

// The items under the first selected item's parent, with the geometry the
// rendering process last reported.
std::vector<Item> gather(DesignerCore::ProjectModel &model, const std::vector<ObjectId> &selection)
{
    std::vector<Item> items;
    if (selection.empty() || !model.hasProject())
        return items;
    DesignerCore::ProjectStorageInterface &storage = *model.projectStorage();
    // An object whose parent is a property gets an invalid id. If the first selected object is one
    // of those, nothing is gathered.
    const auto parentOf = [&](ObjectId object) {
        const DesignerCore::NodeRecord record = storage.fetchNode(object);
        return DesignerCore::isPropertyParent(record.parent) ? DesignerCore::NodeId{} : record.parentNode();
    };
    const DesignerCore::NodeId parent = parentOf(selection.front());
    if (!parent.isValid())
        return items;
    for (ObjectId object : selection) {
        // Objects under other parents are skipped, so the result can be shorter than the
        // selection. It keeps the selection's order.
        if (!object.isValid() || parentOf(object) != parent)
            continue;
        const DesignerCore::InstanceInformation information = model.cacheStorage()
                                                                  ? model.cacheStorage()->fetchInstanceInfo(object)
                                                                  : DesignerCore::InstanceInformation{};
        items.push_back({object, QRectF(information.position, information.size)});
    }
    return items;
}

QRectF boundingRect(const std::vector<Item> &items)
{
    // QRectF::united() returns the other rectangle when one is null, so this start value does not
    // pull the bounds towards the origin. For the same reason an item with zero width and height
    // does not widen them.
    QRectF bounds(0, 0, 0, 0);
    for (const Item &item : items)
        bounds = bounds.united(item.rect);
    return bounds;
}

void writeAll(DesignerCore::ProjectModel &model, const char *description, const std::vector<Write> &writes)
{
    // Exceptions stop here and are reported, so they do not reach the QML caller of the invokable
    // methods.
    try {
        model.transact(description, [&] {
            for (const Write &write : writes)
                model.setProperty(Ids::PropertyId{write.object, write.declaration}, write.value);
        });
    } catch (const std::exception &error) {
        reportFailedWrite(error, model);
    }
}

} // namespace

PropertyInspectorAlignDistribute::PropertyInspectorAlignDistribute(DesignerCore::ProjectModel *model, QObject *parent)
    : QObject(parent)
    , m_projectModel(model)
{}

void PropertyInspectorAlignDistribute::setSelection(const std::vector<Ids::ObjectId> &ids)
{
    // The old answers are taken before the selection is replaced, so a signal goes out only when a
    // threshold is crossed. Going from two to three items changes canDistribute alone.
    const bool couldAlign = canAlign();
    const bool couldDistribute = canDistribute();
    m_selection = ids;
    if (couldAlign != canAlign())
        emit canAlignChanged();
    if (couldDistribute != canDistribute())
        emit canDistributeChanged();
}

void PropertyInspectorAlignDistribute::align(AlignTarget target)
{
    if (m_selection.size() < 2)
        return;
    const std::vector<Item> items = gather(*m_projectModel, m_selection);
    const QRectF bounds = boundingRect(items);
    // The declaration ids are looked up on the first call and kept for later ones.
    static const Ids::PropertyDeclarationId x = itemDeclaration("x");
    static const Ids::PropertyDeclarationId y = itemDeclaration("y");
    std::vector<Write> writes;
    for (const Item &item : items) {
        const double w = item.rect.width();
        const double h = item.rect.height();
        switch (target) {
        case Left:
            writes.push_back({item.object, x, bounds.x()});
            break;
        case CenterH:
            // With items at x 10, width 20 and x 50, width 40, the bounds start at 10 and are 80
            // wide. The centre line is at 50, so the items move to 40 and 30.
            writes.push_back({item.object, x, bounds.x() + bounds.width() / 2 - w / 2});
            break;
        case Right:
            // With the same two items the right edge is at 90, so they move to 70 and 50.
            writes.push_back({item.object, x, bounds.x() + bounds.width() - w});
            break;
        case Top:
            writes.push_back({item.object, y, bounds.y()});
            break;
        case CenterV:
            writes.push_back({item.object, y, bounds.y() + bounds.height() / 2 - h / 2});
            break;
        case Bottom:
            writes.push_back({item.object, y, bounds.y() + bounds.height() - h});
            break;
        }
    }
    // Indexed by the target, so the order must match the values of AlignTarget.
    static constexpr const char *descriptions[] = {"Align left",
                                                   "Align horizontal center",
                                                   "Align right",
                                                   "Align top",
                                                   "Align vertical center",
                                                   "Align bottom"};
    // Keeps a value outside the enum, which QML could pass as a number, from indexing past the
    // table. The switch has produced no writes for it either.
    if (target < Left || target > Bottom)
        return;
    writeAll(*m_projectModel, descriptions[target], writes);
}

void PropertyInspectorAlignDistribute::distributeSpacing(SpacingDirection direction)
{
    if (m_selection.size() < 3)
        return;
    std::vector<Item> items = gather(*m_projectModel, m_selection);
    // The first check counted the whole selection; items with another parent are gone by now.
    // Three are needed because the outer two mark the span and the rest are spread between them.
    if (items.size() < 3)
        return;
    const bool horizontal = direction == Horizontal;
    const auto sizeOf = [&](const Item &item) { return horizontal ? item.rect.width() : item.rect.height(); };
    const auto startOf = [&](const Item &item) { return horizontal ? item.rect.x() : item.rect.y(); };
    double sum = 0;
    for (const Item &item : items)
        sum += sizeOf(item);
    const QRectF bounds = boundingRect(items);
    const double span = horizontal ? bounds.width() : bounds.height();
    double position = horizontal ? bounds.x() : bounds.y();
    // Widths 10, 20 and 30 at x 0, 40 and 70 span 100 and add up to 60, leaving two gaps of 20.
    // The items then start at 0, 30 and 70. If the sizes add up to more than the span, the gap is
    // negative and the items overlap evenly.
    const double gap = (span - sum) / double(items.size() - 1);
    // Ordered by centre, not by leading edge: an item at 0 with width 100 comes after one at 20
    // with width 10, as 50 is greater than 25. Items with equal centres keep their selection
    // order.
    std::ranges::stable_sort(items, {}, [&](const Item &item) { return startOf(item) + sizeOf(item) / 2; });

    static const Ids::PropertyDeclarationId x = itemDeclaration("x");
    static const Ids::PropertyDeclarationId y = itemDeclaration("y");
    std::vector<Write> writes;
    for (const Item &item : items) {
        writes.push_back({item.object, horizontal ? x : y, position});
        position += sizeOf(item) + gap;
    }
    writeAll(*m_projectModel,
             horizontal ? "Distribute horizontal spacing" : "Distribute vertical spacing",
             writes);
}

} // namespace PropertyInspector
