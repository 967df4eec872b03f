#pragma once

// What the canvas showcases share: the design theme, a project file of their
// own in a model, and the canvas scene, widget and observer over it.
#include "../reportgeometry.h"

#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/designtheme.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <filesystem>
#include <testsupport/treepaths.h>

namespace CanvasShowcase {

using namespace DesignerCore;

using CanvasReports::geometry;

inline TypeId rectangleType()
{
    return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
}

inline PropertyDeclarationId rectangleDeclaration(const char *name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(rectangleType().internalId(), name))};
}

// A rounded rectangle of `color` as the render process would draw it at ratio 2.
inline QImage roundedImage(QSizeF size, QColor color, int radius)
{
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return image;
}

// A plain image of `color`.
inline QImage filledImage(QSizeF size, QColor color)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A rectangle-typed object under `page`; kind 1 makes it a frame.
inline ObjectCreationRequest rectangleUnder(PageId page, const char *displayName, std::uint32_t kind = 0)
{
    ObjectCreationRequest request;
    request.typeId = rectangleType();
    request.kind = kind;
    request.displayName = displayName;
    request.placement = Placement::under(page);
    return request;
}

class Canvas
{
public:
    Canvas()
    {
        currentStorage = &resources.storage();
        widget.setScene(&scene);
    }

    ~Canvas() { detach(); }

    // Called once the tool context, if any, is in place.
    void attach()
    {
        observer.setWidget(&widget);
        model.addObserver(&observer);
        model.attachProject(resources.storage(), resources.cacheStorage());
    }

    void detach()
    {
        model.removeObserver(&observer);
        if (model.hasProject())
            model.detachProject();
    }

private:
    // Theme and SQLite come before anything below reads them.
    struct Prepared
    {
        Prepared()
        {
            TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
            Sqlite::LibraryInitializer::initialize();
        }
    } m_prepared;

public:
    QTemporaryDir dir;
    ProjectActivationContext context{std::filesystem::path(dir.filePath(QStringLiteral("cache")).toStdString())};
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    ProjectStorageInterface *currentStorage = nullptr;
    SceneHandOver handOver{&notifier};
    ProjectModel model{&currentStorage, &observers, &handOver, &notifier};
    ProjectResources resources{dir.filePath(QStringLiteral("Project.orvex")).toStdString(), &observers, &notifier,
                               context};
    InfinityCanvas::InfinityCanvasScene scene{nullptr};
    InfinityCanvas::InfinityCanvasWidget widget{nullptr, {}};
    InfinityCanvas::CanvasModelObserver observer{&model, &scene};
};

} // namespace CanvasShowcase
