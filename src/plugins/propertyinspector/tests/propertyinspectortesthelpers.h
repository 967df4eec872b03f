/*
 * Provides the fixture that the inspector's tests share: a project with one active page, and a
 * real back end kept up to date by its observer. The helpers change the model in a transaction of
 * their own, so a call made outside another transaction is one complete step, and the back end
 * hears of it through the observer. Tests then compare the back end's state, the stored values and
 * the history.
 */
#pragma once

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <propertyinspector/propertyinspectorbackend.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/builtinids.h>

#include <QApplication>

namespace PropertyInspectorTest {

using namespace ProjectModelTest;

inline constexpr TypeId itemType = BuiltinIds::Type::Item;
inline constexpr TypeId rectangleShapeType = BuiltinIds::Type::RectangleShape;
inline constexpr TypeId ellipseShapeType = BuiltinIds::Type::EllipseShape;
inline constexpr TypeId starShapeType = BuiltinIds::Type::StarShape;
inline constexpr TypeId textType = BuiltinIds::Type::Text;
inline constexpr TypeId textInputType = BuiltinIds::Type::TextInput;
inline constexpr TypeId imageType = BuiltinIds::Type::Image;
inline constexpr TypeId gradientStopType = BuiltinIds::Type::GradientStop;

inline PropertyDeclarationId declarationOf(ProjectStorageInterface &storage, TypeId type, std::string_view name)
{
    return storage.propertyDeclarationId(type, name);
}

// A project file with one page, the back end observing it.
class InspectorTest : public ModelTest
{
protected:
    // The observer is added before the page is activated, so the back end learns of the active
    // page. The log is cleared last, which keeps the set-up's own entries out of the tests.
    InspectorTest()
    {
        registerIdMetaTypes();
        page = createPage("Home");
        model.addObserver(&inspectorObserver);
        activate();
        log.clear();
    }

    // The back end and the observer are destroyed before the base class's model, so the model must
    // let go of the observer first.
    ~InspectorTest() override { model.removeObserver(&inspectorObserver); }

    void activate()
    {
        ProjectModelTransaction transaction{model, "Activate page"};
        model.setActivePage(page);
    }

    // Without a valid parent the object goes directly under the page.
    ObjectId create(TypeId type, std::uint32_t kind = 0, NodeId parent = {})
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = kind;
        request.placement = Placement::under(parent.isValid() ? parent : NodeId{page});
        ProjectModelTransaction transaction{model, "Create"};
        return model.createObjects(request);
    }

    void select(std::initializer_list<NodeId> nodes)
    {
        ProjectModelTransaction transaction{model, "Select"};
        model.replaceSelection(page, std::span<const NodeId>(nodes.begin(), nodes.size()));
    }

    void write(ObjectId object, std::string_view name, const PropertyValue &value)
    {
        ProjectModelTransaction transaction{model, "Write"};
        model.setProperty(property(object, name), value);
    }

    // Looks the name up on the object's own stored type, so the object must exist already.
    PropertyId property(ObjectId object, std::string_view name)
    {
        return PropertyId{object, storage().propertyDeclarationId(storage().objectType(object), name)};
    }

    // A property that holds nothing reads as std::monostate.
    PropertyValue value(ObjectId object, std::string_view name) { return model.propertyValue(property(object, name)); }

    // Cast to int so that tests can compare it with plain numbers such as before + 1.
    int historyCount() { return int(history().size()); }

    PageId page;
    PropertyInspector::PropertyInspectorBackend backend{&model};
    PropertyInspector::PropertyInspectorObserver inspectorObserver{&backend};
};

} // namespace PropertyInspectorTest
