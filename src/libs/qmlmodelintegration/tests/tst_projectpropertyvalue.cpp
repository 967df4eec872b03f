/*
 * Tests the property and object handles against a real project: what they show, what they write
 * and what they leave in the undo history. Handles for one property share a record in the model's
 * registry, which model notifications, undo and redo keep up to date; a write goes through the
 * model in a transaction of its own. Many tests therefore take the number of history rows first,
 * act through one handle, and then compare another handle, the history and the stored row. The
 * last tests detach or destroy the model under living handles.
 */
#include "modelintegrationtesthelpers.h"

#include <qmlmodelintegration/propertysetvalue.h>
#include <systemstorage/builtinids.h>

#include <QColor>
#include <QUrl>

#include <stdexcept>

using namespace ModelIntegrationTest;
using QmlModelIntegration::ProjectObjectValue;
using QmlModelIntegration::ProjectPropertyValue;
using QmlModelIntegration::QmlEnumerations::Enumerator;
using testing::ElementsAre;
using testing::HasSubstr;

using namespace Qt::StringLiterals;

namespace {

class PropertyValues : public IntegrationTest
{
protected:
    PropertyValues() { DesignerCore::registerIdMetaTypes(); }

    // A value of the instance, stored in the cache and reported as the
    // rendering side reports it.
    void reportInstanceValue(PropertyId property, const InstancePropertyValue &value)
    {
        // The value is committed to the cache before the model hears of it, in the cache's own
        // transaction; the project's history is not involved.
        resources->cacheStorage().beginTransaction();
        resources->cacheStorage().storeInstanceProperty(property, value);
        resources->cacheStorage().commitTransaction();
        model.instanceValueChanged(property, value);
    }

    // Creating the fixture objects may already fill the history, so tests compare this count
    // before and after instead of with a fixed number.
    std::size_t historyRows() { return history().size(); }
};

TEST_F(PropertyValues, AWriteThroughOneHandleShowsInAnotherBeforeItReturns)
{
    const ProjectPropertyValue writer = handle(item, "width");
    const ProjectPropertyValue reader = handle(item, "width");
    QVariant seenDuringWrite;
    // Runs in the middle of the write, so it sees what another handle shows before setValue() has
    // returned.
    observer.hook = [&](std::string_view notification) {
        if (notification == "propertyChanged")
            seenDuringWrite = reader.value();
    };

    writer.setValue(120.0);

    EXPECT_EQ(seenDuringWrite, QVariant(120.0));
    EXPECT_TRUE(reader.exists());
    EXPECT_EQ(reader.name(), u"width");
    EXPECT_TRUE(writer == reader);
    // The row holds a real number, hence "120.0".
    EXPECT_EQ(storedValue(property(item, "width")), std::vector<std::string>{"120.0"});
}

TEST_F(PropertyValues, PlainWritesOfTheShownValueRecordNothingMergedOnesWrite)
{
    const ProjectPropertyValue width = handle(item, "width");
    width.setValue(50);
    const std::size_t rows = historyRows();

    // The int 50 from before and the double 50.0 are the same value once converted to the
    // property's type, so the plain write is dropped.
    width.setValue(50.0);
    EXPECT_EQ(historyRows(), rows);

    // Merged into the last entry rather than added.
    width.setMergedValue(50.0);
    // The int is converted here as well, and the handle gives back 60.0.
    width.setMergedValue(60);
    EXPECT_EQ(historyRows(), rows);
    EXPECT_EQ(width.value(), QVariant(60.0));
}

TEST_F(PropertyValues, ARunOfMergedWritesIsOneEntryWithTheLastDescription)
{
    const ProjectPropertyValue width = handle(item, "width");
    const ProjectPropertyValue height = handle(item, "height");
    width.setValue(10);
    // Counted after the first plain write, whose entry takes in the merged ones.
    const std::size_t rows = historyRows();

    width.setMergedValue(20);
    width.setMergedValue(30);
    height.setMergedValue(40);

    const std::vector<std::string> entries = history();
    ASSERT_EQ(entries.size(), rows);
    // The entry now covers both properties but is described by the last write, the one to height.
    EXPECT_THAT(entries.back(),
                HasSubstr(std::format("Set property Property(Object({}), PropertyDeclaration({}))",
                                      item.internalId(),
                                      property(item, "height").declarationId().internalId())));
    // One undo takes back the whole entry, including the plain write of 10, so width ends without
    // a stored value rather than at 10.
    model.undo();
    EXPECT_FALSE(width.exists());
    EXPECT_FALSE(height.exists());
}

TEST_F(PropertyValues, UndoDescriptionsNameThePropertyInTextForm)
{
    const ProjectPropertyValue width = handle(item, "width");
    width.setValue(75);
    // The reset is an entry of its own behind the write, so the last two entries are checked in
    // that order.
    width.reset();

    const std::vector<std::string> entries = history();
    ASSERT_GE(entries.size(), 2u);
    const std::string id = std::format("Property(Object({}), PropertyDeclaration({}))",
                                       item.internalId(),
                                       property(item, "width").declarationId().internalId());
    EXPECT_THAT(entries[entries.size() - 2], HasSubstr("Set property " + id));
    EXPECT_THAT(entries.back(), HasSubstr("Remove property " + id));
    EXPECT_EQ(QmlModelIntegration::propertyIdText(PropertyId::create(DesignerCoreTest::packed(12, 7))),
              "Property(Object(12), PropertyDeclaration(7))");
    // A null half is printed as the word "null", not as a number.
    EXPECT_EQ(QmlModelIntegration::propertyIdText(PropertyId{}), "Property(Object(null), PropertyDeclaration(null))");
}

TEST_F(PropertyValues, AResetShowsTheDefaultAndKeepsTheInstanceValue)
{
    const ProjectPropertyValue size = handle(canvas, "canvasSize");
    // Reported before the write, so that after the reset a value is at hand that value() must not
    // pick up.
    reportInstanceValue(size.propertyId(), QSizeF(300, 200));
    size.setValue(QSizeF(40, 30));
    ASSERT_TRUE(size.exists());

    size.reset();

    // The stored 40 x 30 is gone and the declared default shows, while instanceValue() below still
    // gives the reported 300 x 200.
    EXPECT_EQ(size.value(), QVariant(QSizeF(-1, -1)));
    EXPECT_FALSE(size.exists());
    EXPECT_FALSE(size.holdsEnumeration());
    EXPECT_EQ(size.instanceValue(), QVariant(QSizeF(300, 200)));
    EXPECT_EQ(size.enumerator(), Enumerator::Invalid);
    EXPECT_TRUE(storedValue(size.propertyId()).empty());
}

// Nothing stored and nothing reported: the declared type's zero, except
// where an item's own default is another (a fresh layer is opaque, at its
// scale, visible and turns about its centre).
TEST_F(PropertyValues, DefaultsFollowTheDeclaredTypeOrTheItemsOwn)
{
    struct Case
    {
        ObjectId object;
        std::string_view name;
        QVariant expected;
    };
    // The type of each expected variant counts as much as its value: lineCount is a 64-bit
    // integer, width a double. The parent property is available but has no value to show, so it
    // expects an invalid variant.
    const Case cases[] = {
        {item, "width", QVariant(0.0)},
        {item, "visible", QVariant(true)},
        {item, "enabled", QVariant(true)},
        {text, "opacity", QVariant(1.0)},
        {item, "scale", QVariant(1.0)},
        {item, "transformOrigin",
         QVariant::fromValue(Ids::EnumeratorId{BuiltinIds::Type::Item_TransformOrigin, BuiltinIds::Enumerator::Center})},
        {item, "state", QVariant(QString())},
        {text, "color", QVariant(QColor())},
        {item, "childrenRect", QVariant(QRectF(0, 0, 0, 0))},
        {canvas, "canvasSize", QVariant(QSizeF(-1, -1))},
        {text, "lineCount", QVariant(0LL)},
        {item, "parent", QVariant()},
    };
    for (const Case &each : cases) {
        const ProjectPropertyValue value = handle(each.object, each.name);
        EXPECT_TRUE(value.available()) << each.name;
        EXPECT_EQ(value.value(), each.expected) << each.name;
        // Comparing variants converts between number types, so an integer 0 would pass for 0.0
        // without this check.
        EXPECT_EQ(value.value().metaType(), each.expected.metaType()) << each.name;
        // With nothing reported, the instance value falls back to the same default.
        EXPECT_EQ(value.instanceValue(), each.expected) << each.name;
        EXPECT_FALSE(value.exists()) << each.name;
    }
}

TEST_F(PropertyValues, AStoredBindingReadsInvalidButExists)
{
    const PropertyId source = property(text, "width");
    const PropertyId target = property(item, "width");
    {
        ProjectModelTransaction transaction{model, "Bind"};
        // The row goes in by plain SQL, past the model's write functions. Its value column holds
        // the id of the source property instead of a number.
        execute({std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                             "VALUES({}, {}, {}, 4, {})",
                             target.internalId(),
                             item.internalId(),
                             target.declarationId().internalId(),
                             source.internalId())});
    }

    // Made only after the row is in place, so it starts from the binding.
    const ProjectPropertyValue bound(target, &model);

    // There is no plain value to show for a binding, so exists() is what tells it from a property
    // without a row.
    EXPECT_FALSE(bound.value().isValid());
    EXPECT_TRUE(bound.exists());
}

TEST_F(PropertyValues, ARefusedWriteRollsBackAndLeavesEveryHandleAsItWas)
{
    const ProjectPropertyValue width = handle(item, "width");
    const ProjectPropertyValue other = handle(item, "width");
    width.setValue(33);
    const std::size_t rows = historyRows();
    // Leaves only the notifications of the two refused writes for the comparison at the end.
    log.clear();

    // Neither a URL nor a raw character pointer can become a number. The plain and the merged
    // write are both tried, as each must clean up after itself.
    EXPECT_THROW(width.setValue(QUrl(u"https://example.org"_s)), std::invalid_argument);
    EXPECT_THROW(width.setMergedValue(QVariant::fromValue(QObject::staticMetaObject.className())),
                 std::invalid_argument);

    EXPECT_EQ(historyRows(), rows);
    EXPECT_EQ(storedValue(width.propertyId()), std::vector<std::string>{"33.0"});
    EXPECT_EQ(other.value(), QVariant(33.0));
    EXPECT_TRUE(other.exists());
    EXPECT_FALSE(model.isInTransaction());
    // Each refused write opened a transaction and rolled it back, and no change was announced in
    // between.
    EXPECT_THAT(log, ElementsAre("transactionBegan", "transactionRolledBack", "transactionBegan",
                                 "transactionRolledBack"));
}

TEST_F(PropertyValues, AWriteFromInsideANotificationIsRefusedAndRolledBackNothing)
{
    const ProjectPropertyValue width = handle(item, "width");
    const ProjectPropertyValue height = handle(item, "height");
    bool refused = false;
    bool tried = false;
    observer.hook = [&](std::string_view notification) {
        // The flag is set before the write is tried, and only for a property change, so the hook
        // tries once and does not repeat itself on later notifications.
        if (notification != "propertyChanged" || std::exchange(tried, true))
            return;
        try {
            // Caught inside the hook; otherwise the exception would leave through the outer write,
            // which is expected to succeed.
            height.setValue(5);
        } catch (const RecursiveWriteForbidden &) {
            refused = true;
        }
    };

    width.setValue(8);

    EXPECT_TRUE(refused);
    // The refusal concerns the inner write only: the outer one is stored.
    EXPECT_TRUE(width.exists());
    EXPECT_FALSE(height.exists());
}

TEST_F(PropertyValues, EmptyHandlesDoNothingAndAreNeverEqual)
{
    // Three ways to be empty: built by default, with a null id, and with a real id but no model.
    const ProjectPropertyValue empty;
    const ProjectPropertyValue invalid(PropertyId{}, &model);
    const ProjectPropertyValue withoutModel(property(item, "width"), nullptr);
    const std::size_t rows = historyRows();

    for (const ProjectPropertyValue *each : {&empty, &invalid, &withoutModel}) {
        EXPECT_FALSE(each->available());
        // Holds for the handle without a model too, although it was given a real id.
        EXPECT_EQ(each->propertyId(), PropertyId{});
        // Not even equal to itself, so two empty handles cannot be mistaken for the same property.
        EXPECT_FALSE(*each == *each);
        EXPECT_FALSE(each->value().isValid());
        EXPECT_TRUE(each->name().isEmpty());
        // Writing through an empty handle neither throws nor records anything.
        each->setValue(3);
        each->setMergedValue(3);
        each->reset();
        each->setEnumerator(Enumerator::TextAlignLeft);
        EXPECT_EQ(each->enumerator(), Enumerator::Invalid);
    }
    EXPECT_FALSE(empty == invalid);
    EXPECT_EQ(historyRows(), rows);
    // Empty handles must not leave a record in the registry.
    EXPECT_EQ(model.valueRegistry().propertyRecordCount(), 0u);
}

TEST_F(PropertyValues, EnumeratorsOnlyOfTheDeclaredEnumeration)
{
    const ProjectPropertyValue alignment = handle(text, "verticalAlignment");
    ASSERT_EQ(alignment.enumerationTypeId(), BuiltinIds::Type::Text_VAlignment);
    // TextAlignLeft is a horizontal alignment and the property is declared with the vertical one,
    // so the entry is null. A property that is no enumeration, such as width, gives null for every
    // key tried.
    EXPECT_FALSE(QmlModelIntegration::propertyEnumerationEntry(alignment, Enumerator::TextAlignLeft).isValid());
    EXPECT_EQ(QmlModelIntegration::propertyEnumerationEntry(alignment, Enumerator::TextAlignTop).internalId(),
              (498LL << 32) + 176);
    EXPECT_FALSE(QmlModelIntegration::propertyEnumerationEntry(handle(item, "width"), Enumerator::TextAlignTop)
                     .isValid());
    const std::size_t rows = historyRows();

    // Unlike setValue() with a value of the wrong type, a key that does not belong here is ignored
    // without an exception.
    alignment.setEnumerator(Enumerator::TextAlignLeft);
    alignment.setEnumerator(Enumerator::Invalid);
    EXPECT_EQ(historyRows(), rows);
    EXPECT_FALSE(alignment.holdsEnumeration());

    alignment.setEnumerator(Enumerator::TextAlignBottom);
    EXPECT_TRUE(alignment.holdsEnumeration());
    EXPECT_EQ(alignment.enumerator(), Enumerator::TextAlignBottom);
    // The row holds the packed id as one integer: type 498 in the upper half and name 177 in the
    // lower make 2138893713585.
    EXPECT_EQ(storedValue(alignment.propertyId()), std::vector<std::string>{std::to_string((498LL << 32) + 177)});
    EXPECT_EQ(alignment.value().metaType(), QMetaType::fromType<Ids::EnumeratorId>());

    alignment.setMergedEnumerator(Enumerator::TextAlignVCenter);
    // One entry for both writes: the merged one went into the entry of TextAlignBottom.
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(alignment.enumerator(), Enumerator::TextAlignVCenter);
}

TEST_F(PropertyValues, WithoutAStoredValueTheInstanceValueIsShown)
{
    const ProjectPropertyValue width = handle(item, "width");
    // Nothing is stored for width, so the reported 64 is what the handle shows.
    reportInstanceValue(width.propertyId(), 64.0);
    EXPECT_EQ(width.instanceValue(), QVariant(64.0));
    const std::size_t rows = historyRows();

    // Equal to the shown value and therefore dropped; writing it would turn an instance value into
    // a stored one.
    width.setValue(64);
    EXPECT_EQ(historyRows(), rows);
    EXPECT_FALSE(width.exists());

    // An empty value takes the report back. The cache still holds 64 here, so the 0.0 below
    // follows from the notification.
    model.instanceValueChanged(width.propertyId(), InstancePropertyValue{});
    EXPECT_EQ(width.instanceValue(), QVariant(0.0));
}

TEST_F(PropertyValues, UndoAndRedoRefreshTheLiveRecords)
{
    const ProjectPropertyValue width = handle(item, "width");
    width.setValue(10);
    width.setValue(20);

    // The way is unset, 10, 20: the first undo leads back to 10, the second to no stored value and
    // so to the default, and the redo to 10 again.
    model.undo();
    EXPECT_EQ(width.value(), QVariant(10.0));
    model.undo();
    EXPECT_FALSE(width.exists());
    EXPECT_EQ(width.value(), QVariant(0.0));
    model.redo();
    EXPECT_EQ(width.value(), QVariant(10.0));
    EXPECT_TRUE(width.exists());
}

TEST_F(PropertyValues, ABindingOnTheRecordWritesThroughTheModelOnce)
{
    const ProjectPropertyValue width = handle(item, "width");
    QProperty<double> source(5);
    const std::size_t rows = historyRows();

    // Setting the binding evaluates it at once, which stores 5.0 as the first entry; the change of
    // the source below adds the second.
    width.bindableValue().setBinding([&] { return QVariant(source.value()); });
    EXPECT_EQ(storedValue(width.propertyId()), std::vector<std::string>{"5.0"});
    source = 9;
    EXPECT_EQ(storedValue(width.propertyId()), std::vector<std::string>{"9.0"});
    EXPECT_EQ(historyRows(), rows + 2);

    // A refresh from the model is not written back.
    width.bindableValue().takeBinding();
    // The source still stands at 9. With the binding removed, the undo can bring back 5 and
    // nothing recomputes it.
    model.undo();
    EXPECT_EQ(width.value(), QVariant(5.0));
    // An undone entry stays in the history for a redo, so an unchanged count shows that the
    // refresh made no entry.
    EXPECT_EQ(historyRows(), rows + 2);
}

TEST_F(PropertyValues, RecordsAreSharedAndLeaveTheRegistryWithTheirLastHandle)
{
    auto &registry = model.valueRegistry();
    {
        const ProjectPropertyValue first = handle(item, "width");
        const ProjectPropertyValue second = handle(item, "width");
        const ProjectPropertyValue third = handle(item, "height");
        // Three handles but two records: the two for width share one.
        EXPECT_EQ(registry.propertyRecordCount(), 2u);
    }
    // The handles ended with the block above and took their records along.
    EXPECT_EQ(registry.propertyRecordCount(), 0u);
}

// Adds nothing to the setup; it gives the tests of object handles a suite of their own.
class ObjectValues : public PropertyValues
{};

TEST_F(ObjectValues, HandlesShareTheLiveDisplayName)
{
    const ProjectObjectValue first = model.projectObjectValue(item);
    const ProjectObjectValue second = model.projectObjectValue(item);
    EXPECT_EQ(first.displayName(), u"Box");
    EXPECT_TRUE(first == second);

    {
        // The rename goes through the model and not through a handle, yet both handles must follow
        // it, and the undo after it.
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(item, "Container");
    }
    EXPECT_EQ(first.displayName(), u"Container");
    EXPECT_EQ(second.displayName(), u"Container");
    model.undo();
    EXPECT_EQ(second.displayName(), u"Box");
}

TEST_F(ObjectValues, PropertiesByNameAndType)
{
    const ProjectObjectValue box = model.projectObjectValue(item);
    const ProjectObjectValue caption = model.projectObjectValue(text);

    EXPECT_TRUE(box.property(u"width"_s) == box.property(u"width"_s));
    EXPECT_EQ(box.property(u"width"_s).propertyId(), property(item, "width"));
    // An unknown name and a name that only another type declares both give an empty handle instead
    // of an error.
    EXPECT_FALSE(box.property(u"noSuchProperty"_s).available());
    EXPECT_FALSE(box.property(u"verticalAlignment"_s).available());
    EXPECT_TRUE(caption.property(u"verticalAlignment"_s).available());

    EXPECT_TRUE(box.type().isValid());
    EXPECT_EQ(box.type().typeId(), itemType);
    EXPECT_FALSE(box.type() == caption.type());
    // Types are compared by type and not by object, so two texts have equal types.
    EXPECT_TRUE(caption.type() == model.projectObjectValue(createObject(textType, "Second")).type());
}

TEST_F(ObjectValues, InvalidAndMissingObjects)
{
    // Three cases: no object at all, a null id from a real model, and a well-formed id for which
    // the project has no object.
    const ProjectObjectValue empty;
    const ProjectObjectValue zero = model.projectObjectValue(ObjectId{});
    const ProjectObjectValue missing = model.projectObjectValue(ObjectId{0x2000100});

    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.displayName().isEmpty());
    EXPECT_FALSE(empty.property(u"width"_s).available());
    EXPECT_FALSE(empty.type().isValid());
    EXPECT_FALSE(empty.type() == empty.type());
    EXPECT_FALSE(empty == empty);
    // Two handles for the null id are unequal although they come from the same model.
    EXPECT_FALSE(zero == model.projectObjectValue(ObjectId{}));
    EXPECT_FALSE(zero.isValid());
    EXPECT_FALSE(zero.property(u"width"_s).available());

    // Validity speaks of the handle, not of the object's existence, so a missing object shows only
    // in its type and its properties.
    EXPECT_TRUE(missing.isValid());
    EXPECT_FALSE(missing.type().isValid());
    EXPECT_FALSE(missing.property(u"width"_s).available());
}

TEST_F(ObjectValues, PropertySetsKeepEqualHandlesAndReplaceEmptyOnes)
{
    QmlModelIntegration::PropertySetValue set;
    // A fresh set has an empty property and an undefined value, and undefined counts as removing.
    EXPECT_FALSE(set.property().available());
    EXPECT_TRUE(set.value().isUndefined());
    EXPECT_TRUE(set.removes());

    const ProjectPropertyValue width = handle(item, "width");
    set.setProperty(width);
    // A second handle for the same property equals the first, so the set must still compare equal
    // to width.
    set.setProperty(handle(item, "width"));
    EXPECT_TRUE(set.property() == width);
    set.setValue(QJSValue(5));
    EXPECT_FALSE(set.removes());
    // A null value removes just as an undefined one does.
    set.setValue(QJSValue(QJSValue::NullValue));
    EXPECT_TRUE(set.removes());
}

// A handle bound while one project was open must not write into the next.
TEST_F(PropertyValues, HandlesOfADetachedProjectAreCutOff)
{
    const ProjectPropertyValue width = handle(item, "width");
    const ProjectObjectValue box = model.projectObjectValue(item);
    width.setValue(15);
    const PropertyId id = width.propertyId();

    // Project B: the same objects under the same ids.
    projectPath = filePath("Second.orvex");
    // Opens the second project with the handles of the first still alive.
    open();
    createObjects();
    // The premise of the test: only if both projects use the same id could a write through the old
    // handle land in the new project.
    ASSERT_EQ(property(item, "width"), id);
    const std::vector<std::string> rowsBefore = history();

    // None of these may throw or write; the handle taken from the old object value is cut off as
    // well.
    width.setValue(99);
    width.setMergedValue(98);
    width.reset();
    box.property(u"width"_s).setValue(97);

    EXPECT_TRUE(storedValue(id).empty());
    EXPECT_EQ(history(), rowsBefore);
    // The old record keeps the last value of its own project.
    EXPECT_EQ(width.value(), QVariant(15.0));

    // Changes in B do not reach the old handle; a new handle is a new record.
    const ProjectPropertyValue fresh = handle(item, "width");
    fresh.setValue(44);
    EXPECT_EQ(width.value(), QVariant(15.0));
    EXPECT_EQ(fresh.value(), QVariant(44.0));
}

TEST_F(PropertyValues, HandlesOutliveTheirModel)
{
    // Kept on the heap and outside the block, so the handle outlives the model and is destroyed at
    // a chosen moment.
    auto handles = std::make_unique<std::vector<ProjectPropertyValue>>();
    {
        Log otherLog;
        ProjectModelObservers otherObservers;
        ProjectStorageInterface *otherCurrent = &storage();
        ProjectModel other{&otherCurrent, &otherObservers, nullptr, nullptr};
        // The fixture's model gives up the project first, because the second one attaches to the
        // same storages.
        model.detachProject();
        other.attachProject(resources->storage(), resources->cacheStorage());
        // The id is looked up in the storage, so it can still be had after the fixture's model was
        // detached.
        handles->push_back(ProjectPropertyValue(property(item, "width"), &other));
        EXPECT_EQ(otherObservers.size(), 1u);
        other.detachProject();
    }
    // The model is destroyed by now, so the write has to end in the handle.
    handles->front().setValue(1);
    // A last handle normally takes its record out of the registry; here the registry went with the
    // model and must not be touched.
    EXPECT_NO_FATAL_FAILURE(handles.reset());
}

} // namespace
