#pragma once

#include "qmlbase.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
class QRhi;
class QRhiRenderBuffer;
class QRhiRenderPassDescriptor;
class QRhiTexture;
class QRhiTextureRenderTarget;
QT_END_NAMESPACE

namespace ZizIdozivez {

// The render-to-image mode: loads one QML file, renders it once offscreen,
// scales the result into the requested bounds and writes it as an image.
class QmlRenderer : public QmlBase
{
    Q_OBJECT

public:
    QmlRenderer(int &argc, char **argv);
    ~QmlRenderer() override;

    void initCoreApp() override;
    void initParser() override;
    void initQmlRunner() override;

    // The size the rendered image is scaled to.
    static QSize scaledSize(QSize renderSize, QSize requestedMinimum, QSize requestedMaximum);

private:
    void info(const QString &message) const;
    void error(const QString &message);
    void scheduleExit(int status);
    bool setUpContent();
    bool setUpRenderTarget();
    void render();
    QImage imageFromReadback(const QByteArray &data, QSize pixelSize) const;

    QStringList m_importPaths;
    QSize m_requestedMinimum{-1, -1};
    QSize m_requestedMaximum{-1, -1};
    QSize m_renderSize{-1, -1};
    QString m_sourceFile;
    QString m_outputFile;
    bool m_verbose = false;
    QQuickItem *m_contentItem = nullptr;
    QRhi *m_rhi = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickRenderControl> m_renderControl;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QRhiTexture> m_texture;
    std::unique_ptr<QRhiRenderBuffer> m_depthStencil;
    std::unique_ptr<QRhiTextureRenderTarget> m_renderTarget;
    std::unique_ptr<QRhiRenderPassDescriptor> m_renderPassDescriptor;
    bool m_exitScheduled = false;
};

} // namespace ZizIdozivez
