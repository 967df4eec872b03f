/*
 * Implements the property setters of an image fill, each of which returns early on an unchanged
 * value and otherwise stores it before emitting its signal, so that slots read the new state and a
 * binding that writes a value back ends there.
 */
#include "imagemodel.h"

#include "fuzzycompare.h"

namespace QmlComponents {

ImageModel::ImageModel(QObject *parent)
    : QObject(parent)
{}

void ImageModel::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
}

void ImageModel::setDisplayName(const QString &name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit displayNameChanged();
}

void ImageModel::setPreviewSource(const QString &source)
{
    if (source == m_previewSource)
        return;
    m_previewSource = source;
    emit previewSourceChanged();
}

void ImageModel::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    emit fillModeChanged();
}

void ImageModel::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    emit mirroredChanged();
}

void ImageModel::setMirroredVertically(bool mirrored)
{
    if (mirrored == m_mirroredVertically)
        return;
    m_mirroredVertically = mirrored;
    emit mirroredVerticallyChanged();
}

void ImageModel::setRotation(int rotation)
{
    // Angles are compared and stored as given, without wrapping, so 360 counts as a change from 0.
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    emit rotationChanged();
}

void ImageModel::setOpacity(double opacity)
{
    // Opacity is not clamped here; only differences within the fuzzy tolerance are dropped.
    if (fuzzyEqual(opacity, m_opacity))
        return;
    m_opacity = opacity;
    emit opacityChanged();
}

void ImageModel::importImage() {}

} // namespace QmlComponents
