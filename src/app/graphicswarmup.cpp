#include "graphicswarmup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QOpenGLContext>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

namespace App {

GraphicsWarmUp::GraphicsWarmUp()
{
    if (!qGuiApp || !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return;
    // Asked here, on the main thread, so that the platform's OpenGL support
    // is set up before any other thread uses it.
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    if (!integration || !integration->hasCapability(QPlatformIntegration::OpenGL))
        return;
    // Qt makes the shared context on the first call from any thread and
    // hands it to the main thread, which owns and deletes it.
    m_thread = std::thread([] {
        (void) QOpenGLContext::globalShareContext();
        // Qt hands the plugins' objects to the main thread.
        (void) QImageReader::supportedImageFormats();
    });
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace App
