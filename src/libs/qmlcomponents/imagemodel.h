/*
 * Declares a QML-visible object that holds the settings of an image fill as notifying properties.
 * Reads come straight from the members, while writes go through setters that signal real changes.
 * The state is protected and the import slot virtual, so a subclass can fill in the image by its
 * own means.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace QmlComponents {

// The image fill of a paint: which image and how it is fitted, mirrored,
// rotated and faded. Importing is left to a subclass that knows the project.
class ImageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString previewSource READ previewSource WRITE setPreviewSource NOTIFY previewSourceChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(bool mirroredVertically READ mirroredVertically WRITE setMirroredVertically NOTIFY mirroredVerticallyChanged)
    Q_PROPERTY(int rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)

public:
    // The numbers are spelled out, so reordering the names does not change the value behind each
    // mode.
    enum FillMode { Fill = 0, Fit = 1, Crop = 2, Tile = 3 };
    // Registers the enum with the meta-object system, so QML can use the modes by name.
    Q_ENUM(FillMode)

    explicit ImageModel(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name);
    QString previewSource() const { return m_previewSource; }
    void setPreviewSource(const QString &source);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    bool mirroredVertically() const { return m_mirroredVertically; }
    void setMirroredVertically(bool mirrored);
    int rotation() const { return m_rotation; }
    void setRotation(int rotation);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

public slots:
    // Being a virtual slot, it can be called from QML on an ImageModel and still reach the
    // subclass's override; the base version does nothing.
    virtual void importImage();

signals:
    void sourceChanged();
    void displayNameChanged();
    void previewSourceChanged();
    void fillModeChanged();
    void mirroredChanged();
    void mirroredVerticallyChanged();
    void rotationChanged();
    void opacityChanged();

protected:
    // A subclass that writes these members directly must emit the matching signal itself, or QML
    // bindings keep showing the old value.
    QString m_source;
    QString m_displayName;
    QString m_previewSource;
    FillMode m_fillMode = Fill;
    bool m_mirrored = false;
    bool m_mirroredVertically = false;
    int m_rotation = 0;
    double m_opacity = 1.0;
};

} // namespace QmlComponents
