#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QGradient>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

// Gradients travel through QVariant with equality and debug output.
QDebug operator<<(QDebug debug, const QGradient &gradient);

namespace QmlComponents {

// Geometry of a linear gradient, in fractions of the painted item's size.
class LinearGradientModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double x1 READ x1 WRITE setX1 NOTIFY x1Changed)
    Q_PROPERTY(double y1 READ y1 WRITE setY1 NOTIFY y1Changed)
    Q_PROPERTY(double x2 READ x2 WRITE setX2 NOTIFY x2Changed)
    Q_PROPERTY(double y2 READ y2 WRITE setY2 NOTIFY y2Changed)

public:
    explicit LinearGradientModel(QObject *parent = nullptr);

    double x1() const { return m_x1; }
    void setX1(double value);
    double y1() const { return m_y1; }
    void setY1(double value);
    double x2() const { return m_x2; }
    void setX2(double value);
    double y2() const { return m_y2; }
    void setY2(double value);

signals:
    void x1Changed();
    void y1Changed();
    void x2Changed();
    void y2Changed();

private:
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 1;
    double m_y2 = 0;
};

class RadialGradientModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerX READ centerX WRITE setCenterX NOTIFY centerXChanged)
    Q_PROPERTY(double centerY READ centerY WRITE setCenterY NOTIFY centerYChanged)
    Q_PROPERTY(double centerRadius READ centerRadius WRITE setCenterRadius NOTIFY centerRadiusChanged)
    Q_PROPERTY(double focalX READ focalX WRITE setFocalX NOTIFY focalXChanged)
    Q_PROPERTY(double focalY READ focalY WRITE setFocalY NOTIFY focalYChanged)
    Q_PROPERTY(double focalRadius READ focalRadius WRITE setFocalRadius NOTIFY focalRadiusChanged)

public:
    explicit RadialGradientModel(QObject *parent = nullptr);

    double centerX() const { return m_centerX; }
    void setCenterX(double value);
    double centerY() const { return m_centerY; }
    void setCenterY(double value);
    double centerRadius() const { return m_centerRadius; }
    void setCenterRadius(double value);
    double focalX() const { return m_focalX; }
    void setFocalX(double value);
    double focalY() const { return m_focalY; }
    void setFocalY(double value);
    double focalRadius() const { return m_focalRadius; }
    void setFocalRadius(double value);

signals:
    void centerXChanged();
    void centerYChanged();
    void centerRadiusChanged();
    void focalXChanged();
    void focalYChanged();
    void focalRadiusChanged();

private:
    double m_centerX = 0.5;
    double m_centerY = 0.5;
    double m_centerRadius = 0.5;
    double m_focalX = 0.5;
    double m_focalY = 0.5;
    double m_focalRadius = 0;
};

class ConicalGradientModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerX READ centerX WRITE setCenterX NOTIFY centerXChanged)
    Q_PROPERTY(double centerY READ centerY WRITE setCenterY NOTIFY centerYChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)

public:
    explicit ConicalGradientModel(QObject *parent = nullptr);

    double centerX() const { return m_centerX; }
    void setCenterX(double value);
    double centerY() const { return m_centerY; }
    void setCenterY(double value);
    double angle() const { return m_angle; }
    void setAngle(double value);

signals:
    void centerXChanged();
    void centerYChanged();
    void angleChanged();

private:
    double m_centerX = 0.5;
    double m_centerY = 0.5;
    double m_angle = 0;
};

// The stops of a gradient as a list model kept in ascending position, with
// a selected stop, the type and spread, and one geometry model per type.
class GradientModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QColor selectedStopColor READ selectedStopColor NOTIFY selectedStopColorChanged)
    Q_PROPERTY(bool stopsVisible READ stopsVisible WRITE setStopsVisible NOTIFY stopsVisibleChanged)
    Q_PROPERTY(QGradient::Type gradientType READ gradientType WRITE setGradientType NOTIFY gradientTypeChanged)
    Q_PROPERTY(QGradient::Spread spread READ spread WRITE setSpread NOTIFY spreadChanged)
    Q_PROPERTY(QmlComponents::LinearGradientModel *linear READ linear CONSTANT)
    Q_PROPERTY(QmlComponents::RadialGradientModel *radial READ radial CONSTANT)
    Q_PROPERTY(QmlComponents::ConicalGradientModel *conical READ conical CONSTANT)

public:
    enum Roles { PositionRole = Qt::UserRole + 1, ColorRole, ObjectIdRole };
    Q_ENUM(Roles)

    struct Stop
    {
        double position = 0;
        QColor color;
        QVariant objectId;
    };

    explicit GradientModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    QColor selectedStopColor() const;
    bool stopsVisible() const;
    void setStopsVisible(bool visible);
    QGradient::Type gradientType() const { return m_gradientType; }
    void setGradientType(QGradient::Type type);
    QGradient::Spread spread() const { return m_spread; }
    void setSpread(QGradient::Spread spread);
    LinearGradientModel *linear() const { return m_linear; }
    RadialGradientModel *radial() const { return m_radial; }
    ConicalGradientModel *conical() const { return m_conical; }

    Q_INVOKABLE int addStop(double position, const QColor &color);
    Q_INVOKABLE void addStop(int index);
    Q_INVOKABLE void removeStop(int index);
    Q_INVOKABLE QColor colorAt(double position) const;
    // Qt draws a gradient from a table of this many colours.
    static constexpr int PreviewedStops = 1024;
    // The stops a preview draws, as objects of position and color: every
    // stop, or past PreviewedStops of them the colour at as many even steps.
    // Qt sorts a gradient's stops, and an instantiator places its objects,
    // in time growing with the square of their number.
    Q_INVOKABLE QVariantList previewStops() const;
    // For each stop, whether a mark drawn for it along a line of the given
    // width in pixels is left showing: false where a later stop falls on
    // the same pixel, whose mark, drawn after it, covers it.
    Q_INVOKABLE QList<bool> stopsOnTop(double width) const;
    Q_INVOKABLE void setStopPosition(int row, double position);
    Q_INVOKABLE void setStopColor(int row, const QColor &color);
    Q_INVOKABLE void setStopPositionMerged(int row, double position);
    Q_INVOKABLE void setStopColorMerged(int row, const QColor &color);
    Q_INVOKABLE void flipStops();

    // Writes through setData with the merge flag raised for the call.
    void setStopData(int row, const QVariant &value, int role, bool merged);
    // Back to the two default stops, linear type, pad spread and default geometry.
    void resetStops();
    // The stops of a loaded gradient in one reset, where each added in turn
    // would have every view of the model rebuild its preview for each.
    void setStops(QList<Stop> stops);
    // True only while a merged stop edit (a drag) is being written.
    bool stopEditMerged() const { return m_merged; }

signals:
    void selectedIndexChanged();
    void selectedStopColorChanged();
    void stopsVisibleChanged();
    void gradientTypeChanged();
    void spreadChanged();

private:
    void setDefaultStops();
    bool moveToOrder(int row);

    QList<Stop> m_stops;
    bool m_merged = false;
    int m_selectedIndex = 0;
    QGradient::Type m_gradientType = QGradient::LinearGradient;
    QGradient::Spread m_spread = QGradient::PadSpread;
    LinearGradientModel *m_linear;
    RadialGradientModel *m_radial;
    ConicalGradientModel *m_conical;
};

} // namespace QmlComponents
