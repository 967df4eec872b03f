#pragma once

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include "gradientmodel.h"
#include "imagemodel.h"

namespace QmlComponents {

// One paint (solid colour, gradient or image) for the paint editors. Holds
// values only; a subclass writes them back into the project.
class PaintModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PaintType paintType READ paintType WRITE setPaintType NOTIFY paintTypeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColorProperty NOTIFY colorChanged)
    Q_PROPERTY(QmlComponents::GradientModel *gradientModel READ gradientModel CONSTANT)
    Q_PROPERTY(QmlComponents::ImageModel *imageModel READ imageModel CONSTANT)

public:
    enum PaintType { Solid = 0, Gradient = 1, Image = 2 };
    Q_ENUM(PaintType)

    explicit PaintModel(QObject *parent = nullptr);
    ~PaintModel() override;

    PaintType paintType() const { return m_paintType; }
    // Virtual so that a test double can note every write, equal ones too.
    virtual void setPaintType(PaintType type);

    QColor color() const { return m_color; }
    virtual void setColor(const QColor &color, bool merged);

    GradientModel *gradientModel() const { return m_gradientModel; }
    ImageModel *imageModel() const { return m_imageModel; }

    Q_INVOKABLE void setColorMerged(const QColor &color) { setColor(color, true); }

signals:
    void paintTypeChanged();
    void colorChanged();

protected:
    // True only while colorChanged is emitted for a continued edit (a drag).
    bool colorMerged() const { return m_colorMerged; }

    PaintType m_paintType = Solid;

private:
    void setColorProperty(const QColor &color) { setColor(color, false); }

    QColor m_color = QColor(Qt::red);
    bool m_colorMerged = false;
    GradientModel *m_gradientModel;
    ImageModel *m_imageModel;
};

} // namespace QmlComponents
