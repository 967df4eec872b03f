/*
 * Turns a parsed command line into one offscreen frame and an image file. initQmlRunner drives it
 * all: it reads the options, makes the engine and a window tied to a QQuickRenderControl, then
 * runs setUpContent, setUpRenderTarget and render in that order. The first of these fixes
 * m_renderSize, on which the texture, the depth buffer and the final scaling depend. Failures are
 * logged through error, and success and failure alike end in scheduleExit, which leaves the
 * stopping to the event loop.
 */
#include "qmlrenderer.h"

#include <qmlpuppetcommunication/engineguards.h>
#include <qmlpuppetcommunication/localfiles.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTimer>
#include <private/qquickdesignersupport_p.h>
#include <rhi/qrhi.h>

namespace ZizIdozivez {

namespace {

// An option left out keeps the current value, -1 at first, and one that is no decimal number
// becomes 0: "640" gives 640, "abc" gives 0. Both -1 and 0 count as no bound further on.
int sizeOption(const QCommandLineParser &parser, const QString &name, int current)
{
    if (!parser.isSet(name))
        return current;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok, 10);
    return ok ? value : 0;
}

// An item without size takes the requested maximum, or 300.
int renderExtent(qreal extent, int requestedMaximum)
{
    // Rounding comes before the test, so an extent of 0.4 counts as no size while 0.5 gives 1.
    const int rounded = qRound(extent);
    if (rounded >= 1)
        return rounded;
    return requestedMaximum >= 1 ? requestedMaximum : 300;
}

} // namespace

QmlRenderer::QmlRenderer(int &argc, char **argv)
    : QmlBase(argc, argv)
{}

QmlRenderer::~QmlRenderer()
{
    // What was made from the QRhi goes first, because the QRhi belongs to the render control and
    // must outlive its resources. The engine goes last and takes the loaded root object, its
    // child, along.
    m_renderPassDescriptor.reset();
    m_renderTarget.reset();
    m_depthStencil.reset();
    m_texture.reset();
    m_window.reset();
    m_renderControl.reset();
    m_engine.reset();
}

void QmlRenderer::initCoreApp()
{
    // initQmlRunner makes a QQuickWindow, which needs a GUI application object, so this has to run
    // before it.
    setApplication(std::make_shared<QApplication>(argc(), argv()));
}

void QmlRenderer::initParser()
{
    // No option gets a default value here, since initQmlRunner asks isSet and picks the fallback
    // itself.
    QCommandLineParser &p = parser();
    p.addOption({{QStringLiteral("i"), QStringLiteral("importpath")},
                 QStringLiteral("Prepend the given path to the import paths."),
                 QStringLiteral("path")});
    p.addOption({{QStringLiteral("o"), QStringLiteral("outfile")},
                 QStringLiteral("Output image file path."),
                 QStringLiteral("path")});
    p.addOption({QStringLiteral("minW"), QStringLiteral("Minimum width of the final scaled rendered image."),
                 QStringLiteral("pixels")});
    p.addOption({QStringLiteral("minH"), QStringLiteral("Minimum height of the final scaled rendered image."),
                 QStringLiteral("pixels")});
    p.addOption({QStringLiteral("maxW"), QStringLiteral("Maximum width of the final scaled rendered image."),
                 QStringLiteral("pixels")});
    p.addOption({QStringLiteral("maxH"), QStringLiteral("Maximum height of the final scaled rendered image."),
                 QStringLiteral("pixels")});
    p.addOption({{QStringLiteral("v"), QStringLiteral("verbose")}, QStringLiteral("Display additional output.")});
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("QML file to render."), QStringLiteral("file"));
}

void QmlRenderer::info(const QString &message) const
{
    // m_verbose is false until initQmlRunner has read the options, so a message before that is
    // dropped.
    if (m_verbose)
        qInfo().noquote() << "QmlRenderer -" << message;
}

void QmlRenderer::error(const QString &message)
{
    // Control returns to the caller, which has to leave its own work by itself. A second error is
    // still printed but no longer changes the exit status.
    qCritical().noquote() << "QmlRenderer -" << message;
    scheduleExit(1);
}

// The first scheduled end wins, so an error keeps status 1 whatever ran
// after it.
void QmlRenderer::scheduleExit(int status)
{
    if (m_exitScheduled)
        return;
    m_exitScheduled = true;
    // QCoreApplication::exit has no effect before the event loop runs, so the call waits in a zero
    // timer until the loop handles it.
    QTimer::singleShot(0, application(), [status] { QCoreApplication::exit(status); });
}

QSize QmlRenderer::scaledSize(QSize renderSize, QSize requestedMinimum, QSize requestedMaximum)
{
    // A maximum that was not given is 1024 or the requested minimum, whichever is larger, so the
    // default does not cut below a minimum.
    const int maxWidth = requestedMaximum.width() > 0 ? requestedMaximum.width()
                                                      : std::max(requestedMinimum.width(), 1024);
    const int maxHeight = requestedMaximum.height() > 0 ? requestedMaximum.height()
                                                        : std::max(requestedMinimum.height(), 1024);
    // Each side is first raised to the minimum and then cut to the maximum, so the maximum wins
    // where the two conflict.
    const int targetWidth = std::min(std::max(requestedMinimum.width(), renderSize.width()), maxWidth);
    const int targetHeight = std::min(std::max(requestedMinimum.height(), renderSize.height()), maxHeight);
    // The ratio is kept inside the target box, so one side can end below its minimum. 2000 x 500
    // without bounds has the box 1024 x 500 and becomes 1024 x 256; 100 x 50 with a minimum of 400
    // x 100 becomes 200 x 100.
    return renderSize.scaled(targetWidth, targetHeight, Qt::KeepAspectRatio);
}

void QmlRenderer::initQmlRunner()
{
    const QCommandLineParser &p = parser();
    if (p.isSet(QStringLiteral("importpath")))
        m_importPaths = p.value(QStringLiteral("importpath")).split(u';');
    m_requestedMinimum = {sizeOption(p, QStringLiteral("minW"), m_requestedMinimum.width()),
                          sizeOption(p, QStringLiteral("minH"), m_requestedMinimum.height())};
    m_requestedMaximum = {sizeOption(p, QStringLiteral("maxW"), m_requestedMaximum.width()),
                          sizeOption(p, QStringLiteral("maxH"), m_requestedMaximum.height())};
    m_verbose = p.isSet(QStringLiteral("verbose"));

    const QStringList positional = p.positionalArguments();
    if (!positional.isEmpty())
        m_sourceFile = positional.first();
    if (!QFileInfo::exists(m_sourceFile))
        error(QStringLiteral("Source QML file must be specified and exist."));

    // Without an outfile the suffix is appended, not replaced: page.qml is written to
    // page.qml.png.
    m_outputFile = p.isSet(QStringLiteral("outfile")) ? p.value(QStringLiteral("outfile"))
                                                      : m_sourceFile + QStringLiteral(".png");

    info(QStringLiteral("Import path        = %1").arg(m_importPaths.join(u';')));
    info(QStringLiteral("Requested min size = %1 x %2").arg(m_requestedMinimum.width()).arg(m_requestedMinimum.height()));
    info(QStringLiteral("Requested max size = %1 x %2").arg(m_requestedMaximum.width()).arg(m_requestedMaximum.height()));
    info(QStringLiteral("Source file        = %1").arg(m_sourceFile));
    info(QStringLiteral("Output file        = %1").arg(m_outputFile));

    info(QStringLiteral("Setting up renderer."));
    QQuickDesignerSupport::activateDesignerMode();

    // The engine's restriction and the file guard are set up before setUpContent, as loading a QML
    // file already opens what it imports.
    m_engine = std::make_unique<QQmlEngine>();
    QmlPuppetCommunication::restrictToLocalFiles(*m_engine);
    // Whatever a design names, by any of the ways Qt reads it.
    QmlPuppetCommunication::guardFileOpening();
    // addImportPath puts each path in front of the earlier ones, so of "a;b" the engine searches b
    // first.
    for (const QString &path : std::as_const(m_importPaths))
        m_engine->addImportPath(path);

    // The window is never shown: tied to the render control, it draws when render asks for a
    // frame.
    m_renderControl = std::make_unique<QQuickRenderControl>();
    m_window = std::make_unique<QQuickWindow>(m_renderControl.get());
    QQuickWindow::setDefaultAlphaBuffer(true);
    // What the design leaves uncovered stays transparent in the image.
    m_window->setColor(Qt::transparent);
    // This makes the QRhi that setUpRenderTarget asks for.
    m_renderControl->initialize();

    if (!setUpContent() || !setUpRenderTarget())
        return;
    render();
}

bool QmlRenderer::setUpContent()
{
    // On success m_contentItem and m_renderSize are set; on failure the error is already reported
    // and the exit scheduled.
    QQmlComponent component(m_engine.get());
    component.loadUrl(QUrl::fromLocalFile(m_sourceFile));
    if (component.isError()) {
        error(QStringLiteral("Failed to load url: %1").arg(m_sourceFile));
        error(component.errorString());
        return false;
    }

    // Created hidden, so that a root Window does not open on the screen. Any other root is made
    // visible again below; a Window stays hidden and only lends its children.
    QObject *root = component.createWithInitialProperties({{QStringLiteral("visible"), false}});
    if (!root) {
        error(QStringLiteral("Failed to initialize content."));
        return false;
    }
    // The engine cleans the object up with itself.
    root->setParent(m_engine.get());
    auto *rootWindow = qobject_cast<QQuickWindow *>(root);
    if (!rootWindow)
        root->setProperty("visible", true);

    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        m_renderSize = {renderExtent(item->width(), m_requestedMaximum.width()),
                        renderExtent(item->height(), m_requestedMaximum.height())};
        item->setSize(m_renderSize);
        item->setParentItem(m_window->contentItem());
        m_contentItem = item;
    } else if (rootWindow) {
        m_renderSize = {renderExtent(rootWindow->width(), m_requestedMaximum.width()),
                        renderExtent(rootWindow->height(), m_requestedMaximum.height())};
        m_contentItem = m_window->contentItem();
        // childItems returns a list of its own, so moving the children out of the root window does
        // not disturb the loop.
        const QList<QQuickItem *> children = rootWindow->contentItem()->childItems();
        for (QQuickItem *child : children) {
            // Both parents change: the visual one to be drawn in the offscreen window, the QObject
            // one so that the child lives as long as that window's content item.
            child->setParent(m_contentItem);
            child->setParentItem(m_contentItem);
        }
    } else {
        error(QStringLiteral("Invalid root object type."));
        return false;
    }
    if (!m_contentItem) {
        error(QStringLiteral("Failed to initialize content."));
        return false;
    }

    m_window->setGeometry(0, 0, m_renderSize.width(), m_renderSize.height());
    m_window->contentItem()->setSize(m_renderSize);
    m_contentItem->setSize(m_renderSize);
    return true;
}

bool QmlRenderer::setUpRenderTarget()
{
    // Borrowed from the render control, so it is not deleted here.
    m_rhi = m_renderControl->rhi();
    if (!m_rhi) {
        error(QStringLiteral("Rhi is null."));
        return false;
    }

    // RenderTarget lets the scene be drawn into the texture, UsedAsTransferSource lets render read
    // it back.
    m_texture.reset(m_rhi->newTexture(QRhiTexture::RGBA8, m_renderSize, 1,
                                      QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource));
    if (!m_texture->create()) {
        error(QStringLiteral("QRhiTexture creation failed."));
        return false;
    }
    // Size and sample count have to match the colour texture, as both are attached to one target.
    m_depthStencil.reset(m_rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, m_renderSize, 1));
    if (!m_depthStencil->create()) {
        error(QStringLiteral("Depth/stencil buffer creation failed."));
        return false;
    }
    QRhiTextureRenderTargetDescription description(QRhiColorAttachment(m_texture.get()));
    description.setDepthStencilBuffer(m_depthStencil.get());
    m_renderTarget.reset(m_rhi->newTextureRenderTarget(description));
    // The descriptor is derived from the target's attachments and has to be set before the target
    // is created.
    m_renderPassDescriptor.reset(m_renderTarget->newCompatibleRenderPassDescriptor());
    m_renderTarget->setRenderPassDescriptor(m_renderPassDescriptor.get());
    if (!m_renderTarget->create()) {
        error(QStringLiteral("Texture render target creation failed."));
        return false;
    }
    m_window->setRenderTarget(QQuickRenderTarget::fromRhiRenderTarget(m_renderTarget.get()));
    return true;
}

QImage QmlRenderer::imageFromReadback(const QByteArray &data, QSize pixelSize) const
{
    // This image only points into the readback's bytes. Rows of four-byte pixels need no padding,
    // so no line length is passed.
    const QImage wrapped(reinterpret_cast<const uchar *>(data.constData()), pixelSize.width(), pixelSize.height(),
                         QImage::Format_RGBA8888_Premultiplied);
    const QSize target = scaledSize(m_renderSize, m_requestedMinimum, m_requestedMaximum);
    info(QStringLiteral("Rendered size = %1 x %2").arg(m_renderSize.width()).arg(m_renderSize.height()));
    info(QStringLiteral("Scaled size = %1 x %2").arg(target.width()).arg(target.height()));
    // Where the framebuffer's y axis points up, as with OpenGL, the first row read is the bottom
    // one. The other branch copies because scaled returns the same shared image when the size does
    // not change, which would leave the result pointing into the readback.
    const QImage upright = m_rhi->isYUpInFramebuffer() ? wrapped.flipped(Qt::Vertical) : wrapped.copy();
    // The target already has the right ratio, so nothing is distorted beyond rounding.
    return upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void QmlRenderer::render()
{
    info(QStringLiteral("Rendering: %1").arg(m_sourceFile));
    QImage result;
    QRhiReadbackResult readback;
    // The callback holds references to locals. That works because the render control's frame is an
    // offscreen one, whose readbacks are complete when endFrame returns.
    readback.completed = [&] { result = imageFromReadback(readback.data, readback.pixelSize); };

    // Polishing settles layouts and text before sync hands the items' state to the scene graph.
    m_renderControl->polishItems();
    m_renderControl->beginFrame();
    m_renderControl->sync();
    m_renderControl->render();
    // The readback is recorded after the scene's drawing and before endFrame, so it sees the
    // finished picture.
    QRhiResourceUpdateBatch *batch = m_rhi->nextResourceUpdateBatch();
    batch->readBackTexture(m_texture.get(), &readback);
    m_renderControl->commandBuffer()->resourceUpdate(batch);
    m_renderControl->endFrame();

    info(QStringLiteral("Saving render result: %1").arg(m_outputFile));
    // A null format lets QImage choose by the suffix, which a name such as "out" does not have.
    const char *format = QFileInfo(m_outputFile).suffix().isEmpty() ? "PNG" : nullptr;
    if (result.isNull() || !result.save(m_outputFile, format)) {
        error(QStringLiteral("Failed to save render result: %1").arg(m_outputFile));
        return;
    }
    scheduleExit(0);
}

} // namespace ZizIdozivez
