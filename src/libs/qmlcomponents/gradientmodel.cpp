/*
 * Keeps a gradient's stops in a list sorted by position and announces edits through Qt's model
 * signals. Edits of one row pass through setStopData to setData, which writes the value, emits
 * dataChanged and then has moveToOrder restore the order; insertions, removals and resets go
 * between the matching begin and end calls. The constructor derives the colour and visibility
 * notifications from those model signals, so an edit has to change m_stops before emitting.
 * Geometry lives in three child objects whose setters come from one macro.
 */
#include "gradientmodel.h"

#include "fuzzycompare.h"

#include <QDebug>
#include <QScopeGuard>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace QmlComponents {

// Writes a setter that stays silent when the value is fuzzily unchanged. From 0.5, a step of 1e-13
// gives 0.1 <= 0.5 and is dropped; from 0, the same step gives 0.1 <= 0, which is false, so it is
// stored and signalled.
#define ORVEX_GEOMETRY_SETTER(Class, setter, member, signal) \
    void Class::setter(double value) \
    { \
        if (fuzzyEqual(value, member)) \
            return; \
        member = value; \
        emit signal(); \
    }

LinearGradientModel::LinearGradientModel(QObject *parent)
    : QObject(parent)
{}

ORVEX_GEOMETRY_SETTER(LinearGradientModel, setX1, m_x1, x1Changed)
ORVEX_GEOMETRY_SETTER(LinearGradientModel, setY1, m_y1, y1Changed)
ORVEX_GEOMETRY_SETTER(LinearGradientModel, setX2, m_x2, x2Changed)
ORVEX_GEOMETRY_SETTER(LinearGradientModel, setY2, m_y2, y2Changed)

RadialGradientModel::RadialGradientModel(QObject *parent)
    : QObject(parent)
{}

ORVEX_GEOMETRY_SETTER(RadialGradientModel, setCenterX, m_centerX, centerXChanged)
ORVEX_GEOMETRY_SETTER(RadialGradientModel, setCenterY, m_centerY, centerYChanged)
ORVEX_GEOMETRY_SETTER(RadialGradientModel, setCenterRadius, m_centerRadius, centerRadiusChanged)
ORVEX_GEOMETRY_SETTER(RadialGradientModel, setFocalX, m_focalX, focalXChanged)
ORVEX_GEOMETRY_SETTER(RadialGradientModel, setFocalY, m_focalY, focalYChanged)
ORVEX_GEOMETRY_SETTER(RadialGradientModel, setFocalRadius, m_focalRadius, focalRadiusChanged)

ConicalGradientModel::ConicalGradientModel(QObject *parent)
    : QObject(parent)
{}

ORVEX_GEOMETRY_SETTER(ConicalGradientModel, setCenterX, m_centerX, centerXChanged)
ORVEX_GEOMETRY_SETTER(ConicalGradientModel, setCenterY, m_centerY, centerYChanged)
ORVEX_GEOMETRY_SETTER(ConicalGradientModel, setAngle, m_angle, angleChanged)

#undef ORVEX_GEOMETRY_SETTER

} // namespace QmlComponents

QDebug operator<<(QDebug debug, const QGradient &gradient)
{
    // The saver puts the caller's spacing back on return, since nospace would otherwise stay in
    // force for whatever is streamed next.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "QGradient(" << gradient.type() << ", " << gradient.spread();
    for (const QGradientStop &stop : gradient.stops())
        debug << ", " << stop.first << ' ' << stop.second.name(QColor::HexArgb);
    return debug << ')';
}

namespace QmlComponents {

GradientModel::GradientModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_linear(new LinearGradientModel(this))
    , m_radial(new RadialGradientModel(this))
    , m_conical(new ConicalGradientModel(this))
{
    // The static local makes the registration run once, however many models are created.
    static const int gradientType = qRegisterMetaType<QGradient>();
    Q_UNUSED(gradientType)
    setDefaultStops();
    // Both values are computed from the stops, so any of these four model signals may change them.
    // The default stops are set before these connections exist and so notify nobody.
    for (auto notify : {&GradientModel::selectedStopColorChanged, &GradientModel::stopsVisibleChanged}) {
        connect(this, &QAbstractItemModel::dataChanged, this, notify);
        connect(this, &QAbstractItemModel::modelReset, this, notify);
        connect(this, &QAbstractItemModel::rowsInserted, this, notify);
        connect(this, &QAbstractItemModel::rowsRemoved, this, notify);
    }
}

int GradientModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: stops have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_stops.size());
}

QVariant GradientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_stops.size())
        return {};
    const Stop &stop = m_stops.at(index.row());
    switch (role) {
    case PositionRole:
        return stop.position;
    case ColorRole:
        return stop.color;
    case ObjectIdRole:
        return stop.objectId;
    default:
        return {};
    }
}

bool GradientModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_stops.size())
        return false;
    Stop &stop = m_stops[index.row()];
    switch (role) {
    case ColorRole:
        stop.color = value.value<QColor>();
        break;
    case PositionRole:
        stop.position = value.toDouble();
        break;
    case ObjectIdRole:
        // The id is stored without dataChanged, so views and the derived notifications do not
        // react to it.
        stop.objectId = value;
        return true;
    default:
        return false;
    }
    // Sent before the move, while index still names the row that was written; a slot that runs now
    // can see the list out of order.
    emit dataChanged(index, index, {role});
    if (role == PositionRole)
        moveToOrder(index.row());
    return true;
}

// Moves the stop at row to where its position belongs; equal positions
// never move, and the selection follows the stops.
bool GradientModel::moveToOrder(int row)
{
    const double position = m_stops.at(row).position;
    int target = row;
    // The other stops are already sorted, so at most one of these two loops advances. With
    // positions 0, 0.5 and 1, setting row 0 to 0.7 gives target 1.
    while (target > 0 && m_stops.at(target - 1).position > position)
        --target;
    while (target < m_stops.size() - 1 && position > m_stops.at(target + 1).position)
        ++target;
    if (target == row)
        return false;
    // Qt counts the destination as the row to insert before, with the moved row still in place, so
    // a downward move needs one more: row 0 to target 1 passes 2.
    if (!beginMoveRows({}, row, row, {}, target > row ? target + 1 : target))
        return false;

    // A stop that jumps over the selected one shifts it by a row the other way. Moving row 0 to 1
    // turns a selection of 0 into 1 and one of 1 into 0.
    int selected = m_selectedIndex;
    if (selected == row)
        selected = target;
    else if (row < selected && target >= selected)
        --selected;
    else if (row > selected && target <= selected)
        ++selected;

    m_stops.move(row, target);
    endMoveRows();
    setSelectedIndex(selected);
    return true;
}

Qt::ItemFlags GradientModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QHash<int, QByteArray> GradientModel::roleNames() const
{
    // ObjectIdRole is left out, so QML delegates cannot reach the id by name; C++ code reads it
    // through data with the role.
    return {{PositionRole, "_position"}, {ColorRole, "_color"}};
}

void GradientModel::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
    // The selected colour depends on the index as well as on the stops, and no model signal fires
    // when only the index changes.
    emit selectedStopColorChanged();
}

QColor GradientModel::selectedStopColor() const
{
    // setSelectedIndex stores its argument unchecked, so an index outside the stops is caught here
    // and gives an invalid colour.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_stops.size())
        return {};
    return m_stops.at(m_selectedIndex).color;
}

bool GradientModel::stopsVisible() const
{
    return std::any_of(m_stops.cbegin(), m_stops.cend(), [](const Stop &stop) { return stop.color.alpha() > 0; });
}

void GradientModel::setStopsVisible(bool visible)
{
    // Showing makes every stop fully opaque, so partial alpha is not kept across hiding and
    // showing. Exact comparison works because QColor represents 0 and 1 exactly.
    const float target = visible ? 1.0f : 0.0f;
    bool changed = false;
    for (Stop &stop : m_stops) {
        if (stop.color.alphaF() != target) {
            stop.color.setAlphaF(target);
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index(0), index(int(m_stops.size()) - 1), {ColorRole});
}

void GradientModel::setGradientType(QGradient::Type type)
{
    if (type == m_gradientType)
        return;
    m_gradientType = type;
    emit gradientTypeChanged();
}

void GradientModel::setSpread(QGradient::Spread spread)
{
    if (spread == m_spread)
        return;
    m_spread = spread;
    emit spreadChanged();
}

int GradientModel::addStop(double position, const QColor &color)
{
    // Finds the first stop not below position, so a new stop goes before its equals: adding 0.5 to
    // 0, 0.5, 1 returns row 1.
    const auto at = std::find_if(m_stops.cbegin(), m_stops.cend(),
                                 [position](const Stop &stop) { return !(stop.position < position); });
    const int row = int(at - m_stops.cbegin());
    beginInsertRows({}, row, row);
    m_stops.insert(row, Stop{position, color, {}});
    endInsertRows();
    return row;
}

void GradientModel::addStop(int index)
{
    if (index < 0 || index >= m_stops.size())
        return;
    // A lone stop has no neighbour to average with, so its colour is repeated at the far end: at
    // 1.0, or at 0.0 if it already sits at 1.0.
    if (m_stops.size() == 1) {
        const Stop only = m_stops.first();
        addStop(only.position < 1.0 ? 1.0 : 0.0, only.color);
        return;
    }
    // The last stop pairs with the one before it, any other with the one after. For black at 0 and
    // white at 1, either index adds a mid grey at 0.5.
    const int first = index == m_stops.size() - 1 ? index - 1 : index;
    const Stop &a = m_stops.at(first);
    const Stop &b = m_stops.at(first + 1);
    const QColor mean = QColor::fromRgbF((a.color.redF() + b.color.redF()) * 0.5f,
                                         (a.color.greenF() + b.color.greenF()) * 0.5f,
                                         (a.color.blueF() + b.color.blueF()) * 0.5f,
                                         (a.color.alphaF() + b.color.alphaF()) * 0.5f);
    addStop((a.position + b.position) * 0.5, mean);
}

void GradientModel::removeStop(int index)
{
    if (index < 0 || index >= m_stops.size())
        return;
    beginRemoveRows({}, index, index);
    m_stops.removeAt(index);
    endRemoveRows();
    // Keeps the selection within the remaining rows: removing row 2 of three while it is selected
    // selects row 1. An emptied list leaves 0.
    setSelectedIndex(std::max(0, std::min(m_selectedIndex, int(m_stops.size()) - 1)));
}

QColor GradientModel::colorAt(double position) const
{
    // Looks for the nearest stop on each side, with one exactly at position counting as upper.
    // Beyond the stops on either side the colour is that of an end stop, not an extrapolation.
    const Stop *upper = nullptr;
    const Stop *lower = nullptr;
    for (const Stop &stop : m_stops) {
        if (stop.position >= position) {
            if (!upper || stop.position < upper->position)
                upper = &stop;
        } else if (stop.position < position) {
            if (!lower || stop.position > lower->position)
                lower = &stop;
        }
    }
    // A position that compares with nothing (NaN) has neither neighbour.
    if (!upper && !lower)
        return {};
    if (!upper)
        return lower->color;
    if (!lower)
        return upper->color;
    // lower lies strictly below position and upper at or above it, so the divisor is positive and
    // t lies above 0 and at most 1. Between black at 0 and white at 1, position 0.25 gives 0.25 in
    // red, green and blue.
    const double t = (position - lower->position) / (upper->position - lower->position);
    const auto mix = [t](float from, float to) { return float(std::lerp(double(from), double(to), t)); };
    return QColor::fromRgbF(mix(lower->color.redF(), upper->color.redF()),
                            mix(lower->color.greenF(), upper->color.greenF()),
                            mix(lower->color.blueF(), upper->color.blueF()),
                            mix(lower->color.alphaF(), upper->color.alphaF()));
}

QVariantList GradientModel::previewStops() const
{
    constexpr int most = PreviewedStops;
    QVariantList stops;
    const auto add = [&](double position, const QColor &color) {
        stops.push_back(QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), color}});
    };
    if (m_stops.size() <= most) {
        for (const Stop &stop : m_stops)
            add(stop.position, stop.color);
        return stops;
    }
    const double first = m_stops.first().position;
    const double last = m_stops.last().position;
    for (int step = 0; step < most; ++step) {
        // Dividing by most - 1 makes the final step land on the last stop: 1023 / 1023 is 1. The
        // cast avoids integer division, which would give 0 for every earlier step.
        const double position = std::lerp(first, last, double(step) / (most - 1));
        add(position, colorAt(position));
    }
    return stops;
}

QList<bool> GradientModel::stopsOnTop(double width) const
{
    // Sorted stops that share a pixel are adjacent, so comparing with the next one is enough. At
    // width 100, positions 0.501, 0.509 and 0.525 fall on pixels 50, 50 and 52, giving false,
    // true, true.
    const auto pixel = [&](const Stop &stop) { return std::floor(stop.position * width); };
    QList<bool> onTop(m_stops.size(), true);
    for (qsizetype row = 0; row + 1 < m_stops.size(); ++row)
        onTop[row] = pixel(m_stops[row]) != pixel(m_stops[row + 1]);
    return onTop;
}

void GradientModel::setStopPosition(int row, double position)
{
    // The range is enforced here, as setData stores any number: 1.2 becomes 1.0. The stop may be
    // at another row afterwards, so a caller that goes on editing it needs its new row.
    setStopData(row, std::clamp(position, 0.0, 1.0), PositionRole, false);
}

void GradientModel::setStopColor(int row, const QColor &color)
{
    setStopData(row, color, ColorRole, false);
}

void GradientModel::setStopPositionMerged(int row, double position)
{
    setStopData(row, std::clamp(position, 0.0, 1.0), PositionRole, true);
}

void GradientModel::setStopColorMerged(int row, const QColor &color)
{
    setStopData(row, color, ColorRole, true);
}

void GradientModel::flipStops()
{
    if (m_stops.size() < 2)
        return;
    // Reversing the list and mirroring the positions together keep the order ascending without
    // moves: 0, 0.2, 1 becomes 0, 0.8, 1. The selection is mirrored too, so it stays on the same
    // stop.
    std::reverse(m_stops.begin(), m_stops.end());
    for (Stop &stop : m_stops)
        stop.position = 1.0 - stop.position;
    setSelectedIndex(int(m_stops.size()) - 1 - m_selectedIndex);
    emit dataChanged(index(0), index(int(m_stops.size()) - 1), {PositionRole, ColorRole});
}

void GradientModel::setStopData(int row, const QVariant &value, int role, bool merged)
{
    m_merged = merged;
    // Slots called directly during setData can read the flag through stopEditMerged; the guard
    // lowers it on every way out, including when setData refuses the row.
    const auto reset = qScopeGuard([this] { m_merged = false; });
    setData(index(row), value, role);
}

void GradientModel::setDefaultStops()
{
    m_stops = {Stop{0.0, QColor(Qt::black), {}}, Stop{1.0, QColor(Qt::white), {}}};
    // Written without a signal, so resetStops has to announce the index itself.
    m_selectedIndex = 0;
}

void GradientModel::setStops(QList<Stop> stops)
{
    // In the order addStop gives them one after the other: a stop goes
    // before those of its position already there.
    std::ranges::reverse(stops);
    std::ranges::stable_sort(stops, {}, &Stop::position);
    beginResetModel();
    m_stops = std::move(stops);
    endResetModel();
    // Runs after the reset, so slots on modelReset still see the former index, which may lie past
    // the new stops.
    setSelectedIndex(0);
}

void GradientModel::resetStops()
{
    beginResetModel();
    setDefaultStops();
    endResetModel();

    if (m_gradientType != QGradient::LinearGradient) {
        m_gradientType = QGradient::LinearGradient;
        emit gradientTypeChanged();
    }
    if (m_spread != QGradient::PadSpread) {
        m_spread = QGradient::PadSpread;
        emit spreadChanged();
    }

    // These go through the setters, so only geometry that differs from its default sends a signal.
    m_linear->setX1(0);
    m_linear->setY1(0);
    m_linear->setX2(1);
    m_linear->setY2(0);
    m_radial->setCenterX(0.5);
    m_radial->setCenterY(0.5);
    m_radial->setCenterRadius(0.5);
    m_radial->setFocalX(0.5);
    m_radial->setFocalY(0.5);
    m_radial->setFocalRadius(0);
    m_conical->setCenterX(0.5);
    m_conical->setCenterY(0.5);
    m_conical->setAngle(0);

    // Sent even if the index was already 0; the colour's own signal has gone out with modelReset.
    emit selectedIndexChanged();
}

} // namespace QmlComponents
