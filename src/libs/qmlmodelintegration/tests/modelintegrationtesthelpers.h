/*
 * Gives the handle tests a common start: a project whose page carries an item, a text and a
 * canvas, created before the test body runs. The helpers lead from an object and a property name
 * to a property id, from there to a handle on the model, and past both to the raw text in the
 * database, so a test can compare what a handle shows with what is stored.
 */
#pragma once

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <qmlmodelintegration/projectobjectvalue.h>
#include <qmlmodelintegration/projectpropertyvaluetype.h>

#include <designercore/model/modelids.h>
#include <systemstorage/builtinids.h>

#include <QSizeF>

namespace ModelIntegrationTest {

using namespace ProjectModelTest;

// Built-in types and declarations the tests write to.
inline constexpr TypeId itemType = BuiltinIds::Type::Item;
inline constexpr TypeId textType = BuiltinIds::Type::Text;
inline constexpr TypeId canvasType = BuiltinIds::Type::Canvas;

// A project with a page holding an item, a text and a canvas.
class IntegrationTest : public ModelTest
{
protected:
    IntegrationTest() { createObjects(); }

    // Overwrites the ids below, so a test that opens a second project can call it again to fill
    // that one.
    void createObjects()
    {
        page = createPage("Home");
        item = createObject(itemType, "Box");
        text = createObject(textType, "Caption");
        canvas = createObject(canvasType, "Sketch");
        // Drops what the creations logged, so a test compares the log from an empty start.
        log.clear();
    }

    ObjectId createObject(TypeId type, std::string_view name)
    {
        ProjectModelTransaction transaction{model, "Create object"};
        ObjectCreationRequest request;
        request.typeId = type;
        request.placement = Placement::under(page);
        request.displayName = Utils::ShortString(name);
        return model.createObjects(request);
    }

    PropertyId property(ObjectId object, std::string_view name)
    {
        return PropertyId(object, storage().propertyDeclarationId(storage().objectType(object), name));
    }

    QmlModelIntegration::ProjectPropertyValue handle(ObjectId object, std::string_view name)
    {
        return QmlModelIntegration::ProjectPropertyValue(property(object, name), &model);
    }

    // The stored value as the properties table holds it, as text.
    std::vector<std::string> storedValue(PropertyId id)
    {
        // An empty result means no row; a stored real 120 reads "120.0".
        return rows(std::format("SELECT quote(value) FROM properties WHERE id={}", id.internalId()));
    }

    PageId page;
    ObjectId item;
    ObjectId text;
    ObjectId canvas;
};

} // namespace ModelIntegrationTest
