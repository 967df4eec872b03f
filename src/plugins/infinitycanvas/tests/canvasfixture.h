/*
 * Builds a ProjectModel on a project file in a temporary directory and links it to a scene through
 * an observer, so that a test can change the model and read the result from the scene's items. The
 * constructor opens the file but does not attach it: a test calls attachProject with the storages
 * of m_resources before it creates anything. createFrameWithRectangle then sets m_page and
 * m_frame, on which createRectanglesOnPage and many tests build. A test that reopens the project
 * replaces m_resources and must also set m_currentStorage, because the model holds the address of
 * that pointer.
 */
#pragma once

// What the canvas tests share: one application, a project file with the
// canvas scene and its observer, and small geometry helpers.
#include "reportgeometry.h"

#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/settings/designersettings.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <utils/settings.h>

#include <designercore/testsupport/designercoretesthelpers.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace CanvasTesting {

using namespace InfinityCanvas;
using namespace DesignerCore;

using CanvasReports::geometry;

inline QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels, so the fill is what gives each of them a
    // defined colour.
    image.fill(color);
    return image;
}

class CanvasSync : public ::testing::Test
{
protected:
    CanvasSync()
    {
        // SQLite has to be set up before ProjectResources opens its database.
        Sqlite::LibraryInitializer::initialize();
        m_resources = std::make_unique<ProjectResources>(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                         &m_observers, &m_notifier, m_context);
        m_currentStorage = &m_resources->storage();
        m_model.addObserver(&m_observer);
    }

    ~CanvasSync() override
    {
        // Detaching comes while the observer is still registered, so that the scene hears of it.
        // Both steps run before the members are destroyed, when model, observer and storage all
        // still exist.
        if (m_model.hasProject())
            m_model.detachProject();
        m_model.removeObserver(&m_observer);
    }

    TypeId rectangleType() const
    {
        return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    }

    // Looks the name up on the Rectangle type, so it suits only properties that a Rectangle has,
    // its inherited ones such as "x" included.
    PropertyDeclarationId declaration(const char *name) const
    {
        return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(rectangleType().internalId(), name))};
    }

    // A page holding a frame with a rectangle inside; the active page.
    void createFrameWithRectangle()
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        // Kind 1 makes the object a frame; the child below keeps the default kind. The child
        // covers x 60 to 90 and y 0 to 30, which leaves the frame's own area visible at a point
        // such as (20, 20).
        request.kind = 1;
        request.placement = Placement::under(m_page);
        request.properties = {{declaration("width"), 100.0}, {declaration("height"), 50.0}};
        ChildCreationRequest child;
        child.typeId = rectangleType();
        child.properties = {{declaration("x"), 60.0}, {declaration("width"), 30.0}, {declaration("height"), 30.0}};
        request.children.push_back(child);
        m_frame = m_model.createObjects(request);
        m_model.setActivePage(m_page);
    }

    // Plain rectangles at the end of the page, made in one transaction.
    std::vector<NodeId> createRectanglesOnPage(int count)
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        std::vector<NodeId> layers;
        for (int index = 0; index < count; ++index) {
            ObjectCreationRequest request;
            request.typeId = rectangleType();
            // Needs a valid m_page, so createFrameWithRectangle or a page of the test's own has to
            // come first.
            request.placement = Placement::under(m_page);
            layers.push_back(NodeId{m_model.createObjects(request).internalId()});
        }
        return layers;
    }

    std::vector<std::string> history()
    {
        return DesignerCoreTest::queryTexts(m_resources->projectDatabase(), "SELECT description FROM history ORDER BY id");
    }

    // The node must have at least one child, as front() of an empty list is undefined.
    NodeId childOf(NodeId node) const { return m_resources->storage().childNodes(node).front(); }

    // Scenes need the application before they are made.
    QTemporaryDir m_dir;
    ProjectActivationContext m_context{std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
    ProjectModelObservers m_observers;
    ProjectModelInstanceNotifier m_notifier;
    // Null until the constructor has opened the resources. The model below is given the address of
    // this pointer and not its value, so it can be made first.
    ProjectStorageInterface *m_currentStorage = nullptr;
    SceneHandOver m_sceneHandOver{&m_notifier};
    ProjectModel m_model{&m_currentStorage, &m_observers, &m_sceneHandOver, &m_notifier};
    // Declared after the observers, the notifier and the context that it is built with, so it is
    // destroyed before them.
    std::unique_ptr<ProjectResources> m_resources;
    // The designer settings of a settings file of the test's own.
    Utils::Settings m_settingsFile{m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    ZizIdozivez::DesignerSettings m_designerSettings{&m_settingsFile};
    InfinityCanvasScene m_scene{&m_designerSettings};
    // Made from the addresses of the model and the scene, so it stays declared after both.
    CanvasModelObserver m_observer{&m_model, &m_scene};
    PageId m_page;
    ObjectId m_frame;
};

} // namespace CanvasTesting
