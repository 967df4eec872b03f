#pragma once

// What a test of the whole program (build/bin/orvex on a display of its own)
// shares: a home of its own, a project file in the projects folder written
// before the start, and the start that waits until the project shows.

#include <designercore/model/projectstoragetypes.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <testsupport/treepaths.h>

namespace DesignerCoreTest {

// The last history row of the project file and its undo cursor, as one
// commit left them: what an undo or a redo that landed changes.
inline QString historyMark(const QString &projectFile)
{
    return TestSupport::sqliteQuery(projectFile,
                                    QStringLiteral("SELECT IFNULL(MAX(id), 0) || '/' || IFNULL((SELECT value FROM "
                                                   "annotations WHERE scope_kind=0 AND scope_id=0 AND key_id=%1), 0) "
                                                   "FROM history")
                                        .arg(DesignerCore::historyCursorKey.internalId()));
}

using ProjectEdit = std::function<void(DesignerCore::ProjectModel &, DesignerCore::ProjectStorage &)>;

// One page, "Page 1", the active one.
inline void onePage(DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &)
{
    using namespace DesignerCore;
    model.setActivePage(model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"}));
}

// A linear gradient of `stops` stops filling the layer's "fillGradient": the
// stop at `index` stands at index / stops, in the colour `colour` gives it.
inline DesignerCore::ObjectId linearGradientOf(DesignerCore::ProjectModel &model,
                                               DesignerCore::ProjectStorage &storage,
                                               DesignerCore::ObjectId layer,
                                               int stops,
                                               const std::function<QColor(int)> &colour)
{
    using namespace DesignerCore;
    ObjectDescription gradient;
    gradient.kind = 1;
    gradient.typeId = storage.typeId(storage.moduleId("QtQuick.Shapes"), "LinearGradient");
    const TypeId stop = storage.typeId(storage.moduleId("QtQuick"), "GradientStop");
    for (int index = 0; index < stops; ++index) {
        ChildCreationRequest child;
        child.typeId = stop;
        child.properties.push_back({storage.propertyDeclarationId(stop, "position"), double(index) / stops});
        child.properties.push_back({storage.propertyDeclarationId(stop, "color"), colour(index)});
        gradient.children.push_back(std::move(child));
    }
    const PropertyDeclarationId fill = storage.propertyDeclarationId(storage.objectType(layer), "fillGradient");
    return model.createObjectInProperty(PropertyId{layer, fill}, gradient);
}

// A page "Page 1" of a project being written before the start, with the
// objects a test places on it, each with the values given, written as the
// inspector writes them.
class PageSetUp
{
public:
    using Values = std::initializer_list<std::pair<std::string_view, QVariant>>;

    PageSetUp(DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &storage)
        : m_model(model)
        , m_storage(storage)
        , page(model.createPage(DesignerCore::PageCreationRequest{DesignerCore::NodeId{}, false, "Page1", "Page 1"}))
    {}

    DesignerCore::ObjectId add(DesignerCore::TypeId type, std::string_view name, Values values = {})
    {
        DesignerCore::ObjectCreationRequest request;
        request.typeId = type;
        request.placement = DesignerCore::Placement::under(page);
        request.displayName = name;
        const DesignerCore::ObjectId object = m_model.createObjects(request);
        for (const auto &[property, value] : values)
            write(object, property, value);
        return object;
    }
    DesignerCore::ObjectId rectangle(std::string_view name, Values values = {})
    {
        return add(BuiltinIds::Type::RectangleShape, name, values);
    }

    DesignerCore::PropertyDeclarationId declaration(DesignerCore::ObjectId object, std::string_view property) const
    {
        return m_storage.propertyDeclarationId(m_storage.objectType(object), property);
    }
    DesignerCore::PropertyDeclarationId write(DesignerCore::ObjectId object, std::string_view property, const QVariant &value)
    {
        const DesignerCore::PropertyDeclarationId found = declaration(object, property);
        m_model.writeProperty(DesignerCore::PropertyId{object, found}, value);
        return found;
    }

    // The page becomes the active one, the object its selection.
    void select(DesignerCore::ObjectId object)
    {
        m_model.setActivePage(page);
        const DesignerCore::NodeId selected[] = {object};
        m_model.replaceSelection(page, selected);
    }

private:
    DesignerCore::ProjectModel &m_model;
    DesignerCore::ProjectStorage &m_storage;

public:
    const DesignerCore::PageId page;
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sqlite::LibraryInitializer::initialize();
        DesignerCore::registerIdMetaTypes();
        ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    }

    // Makes the projects folder's `name`.orvex the test's file.
    void useProject(const QString &name) { file = program.projectsFolder() + '/' + name + QStringLiteral(".orvex"); }

    // Where a test's own writes of its file keep their cache.
    QString prepareCache() const { return home.filePath(QStringLiteral("prepare-cache")); }

    // Writes the projects folder's `name`.orvex with `edit` run in one
    // transaction, "Set up", and makes it the test's file.
    void writeProject(const QString &name, const ProjectEdit &edit = onePage)
    {
        useProject(name);
        editProjectFile(file.toStdString(), prepareCache().toStdString(),
                        [&](DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &storage) {
                            DesignerCore::ProjectModelTransaction transaction{model, "Set up"};
                            edit(model, storage);
                        });
    }

#ifdef ORVEX_PROGRAM
    // Starts the program and opens the first project of the welcome page,
    // waiting until the render process has drawn it.
    ::testing::AssertionResult startAndOpen(const QDeadlineTimer &deadline, const QProcessEnvironment &extra = {})
    {
        if (!program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), extra))
            return ::testing::AssertionFailure() << "the program did not show its window";
        if (!program.openFirstProject(deadline))
            return ::testing::AssertionFailure() << program.output().toStdString();
        return ::testing::AssertionSuccess();
    }
#endif

    QTemporaryDir home;
    TestSupport::WholeProgram program{home.path()};
    QString file;
};

} // namespace DesignerCoreTest
