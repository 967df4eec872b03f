/*
 * Exercises the paint, gradient and image models directly, without QML, and counts their signals
 * with QSignalSpy. Small recording subclasses catch the merge flags at the moment a change is
 * signalled. Two helpers, stops() and setStops(), read and replace a gradient's stops through its
 * public interface, and tables of cases cover moving and adding stops. Several tests attach a
 * QAbstractItemModelTester in fatal mode, which ends the run as soon as a model breaks the rules
 * of Qt's item models.
 */
#include <qmlcomponents/paintmodel.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDebug>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <vector>

using QmlComponents::ConicalGradientModel;
using QmlComponents::GradientModel;
using QmlComponents::ImageModel;
using QmlComponents::LinearGradientModel;
using QmlComponents::PaintModel;
using QmlComponents::RadialGradientModel;

namespace {

// Reads the merge flags from inside the change handlers, as the property
// inspector's subclasses do.
class RecordingPaintModel : public PaintModel
{
public:
    RecordingPaintModel()
    {
        // The handler runs inside the emit, while the flag still holds; read after the setter
        // returns, it would be false again.
        connect(this, &PaintModel::colorChanged, this, [this] { merges.push_back(colorMerged()); });
    }

    // One entry for each colorChanged, in order, so a write that changes nothing leaves no trace.
    std::vector<bool> merges;
};

class RecordingGradientModel : public GradientModel
{
public:
    RecordingGradientModel()
    {
        // One entry for each dataChanged, whichever role was written.
        connect(this, &GradientModel::dataChanged, this, [this] { merges.push_back(stopEditMerged()); });
    }

    std::vector<bool> merges;
};

// The part of a stop that most tests compare; the object identifier is read separately where it
// matters.
struct StopValue
{
    double position;
    QColor color;
};

// Reads through data() and the roles, so the tests see what a view would see.
std::vector<StopValue> stops(const GradientModel &model)
{
    std::vector<StopValue> result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.push_back({model.data(model.index(row), GradientModel::PositionRole).toDouble(),
                          model.data(model.index(row), GradientModel::ColorRole).value<QColor>()});
    }
    return result;
}

// Empties the model and then adds the stops one by one, which sends row signals along the way.
// Spies are therefore made after this call. The model's own setStops(), tested further down,
// replaces them in a single reset.
void setStops(GradientModel &model, const std::vector<StopValue> &values)
{
    while (model.rowCount() > 0)
        model.removeStop(0);
    for (const StopValue &value : values)
        model.addStop(value.position, value.color);
}

} // namespace

TEST(PaintModel, StartsSolidRedWithDefaultNestedModels)
{
    PaintModel model;
    EXPECT_EQ(model.paintType(), PaintModel::Solid);
    EXPECT_EQ(model.color(), QColor(255, 0, 0, 255));
    const auto initial = stops(*model.gradientModel());
    ASSERT_EQ(initial.size(), 2u);
    EXPECT_EQ(initial[0].position, 0.0);
    EXPECT_EQ(initial[0].color, QColor(Qt::black));
    EXPECT_EQ(initial[1].position, 1.0);
    EXPECT_EQ(initial[1].color, QColor(Qt::white));
    EXPECT_EQ(model.imageModel()->opacity(), 1.0);
    // The nested models are children of the paint model and are destroyed with it.
    EXPECT_EQ(model.gradientModel()->parent(), &model);
    EXPECT_EQ(model.imageModel()->parent(), &model);
}

TEST(PaintModel, MergeFlagIsSeenOnlyDuringAMergedChange)
{
    RecordingPaintModel model;
    QSignalSpy type(&model, &PaintModel::paintTypeChanged);

    // Red is the starting colour, so the setter returns before it touches the flag.
    model.setColorMerged(QColor(Qt::red)); // unchanged
    model.setColorMerged(QColor(Qt::green));
    // A write through the property takes the unmerged path.
    model.setProperty("color", QColor(Qt::blue));
    model.setProperty("color", QColor(Qt::blue)); // unchanged
    // Four writes give two entries: green came merged, blue did not, and the two equal writes gave
    // none.
    EXPECT_EQ(model.merges, (std::vector<bool>{true, false}));
    // Writing the colour never chooses the paint type.
    EXPECT_EQ(type.count(), 0);
    EXPECT_EQ(model.paintType(), PaintModel::Solid);

    model.setPaintType(PaintModel::Solid);
    EXPECT_EQ(type.count(), 0);
    model.setProperty("paintType", PaintModel::Image);
    EXPECT_EQ(type.count(), 1);

    // The gradient's merge flag works the same way.
    RecordingGradientModel gradient;
    gradient.setStopColorMerged(0, QColor(Qt::yellow));
    gradient.setStopPosition(0, 0.1);
    gradient.setStopPositionMerged(0, 0.2);
    // There is no row 7, so this write is ignored and adds no fourth entry.
    gradient.setStopColor(7, QColor(Qt::cyan));
    EXPECT_EQ(gradient.merges, (std::vector<bool>{true, false, true}));
}

TEST(GradientModel, DefaultsAndInterpolation)
{
    GradientModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_EQ(model.selectedStopColor(), QColor(Qt::black));
    EXPECT_TRUE(model.stopsVisible());
    EXPECT_EQ(model.gradientType(), QGradient::LinearGradient);
    EXPECT_EQ(model.spread(), QGradient::PadSpread);
    // Halfway between the black stop at 0 and the white one at 1. The tolerance allows for the
    // rounding of colour channels.
    const QColor mid = model.colorAt(0.5);
    EXPECT_NEAR(mid.redF(), 0.5, 0.01);
    EXPECT_NEAR(mid.greenF(), 0.5, 0.01);
    // Beyond the ends, the colour of the nearest stop holds.
    EXPECT_EQ(model.colorAt(-1), QColor(Qt::black));
    EXPECT_EQ(model.colorAt(2), QColor(Qt::white));
    EXPECT_EQ(model.roleNames().value(GradientModel::PositionRole), "_position");
    EXPECT_EQ(model.roleNames().value(GradientModel::ColorRole), "_color");
    // The identifier can be read by role in C++ but isn't offered to QML delegates.
    EXPECT_FALSE(model.roleNames().contains(GradientModel::ObjectIdRole));
}

// A position that compares with no stop (NaN from QML) has no neighbours.
TEST(GradientModel, ColorAtNaNIsInvalid)
{
    GradientModel model;
    EXPECT_FALSE(model.colorAt(std::numeric_limits<double>::quiet_NaN()).isValid());
}

// One move of a stop: the stops and selection before it, the row moved and the place asked for,
// then the stops and selection after it.
struct MoveCase
{
    const char *name;
    std::vector<double> positions;
    int selected;
    int row;
    // May lie outside 0 to 1, to test the clamping.
    double position;
    std::vector<double> expectedPositions;
    int expectedSelected;
};

// Runs the test below once for each case in the table that follows it.
class GradientMove : public ::testing::TestWithParam<MoveCase>
{};

TEST_P(GradientMove, KeepsOrderAndSelection)
{
    const MoveCase &c = GetParam();
    GradientModel model;
    // Watches the begin and end calls of row moves; a wrong target row would stop the program
    // here.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<StopValue> values;
    for (double position : c.positions)
        values.push_back({position, QColor::fromRgbF(float(position), 0, 0)});
    setStops(model, values);
    model.setSelectedIndex(c.selected);

    model.setStopPosition(c.row, c.position);
    std::vector<double> positions;
    for (const StopValue &stop : stops(model))
        positions.push_back(stop.position);
    EXPECT_EQ(positions, c.expectedPositions);
    EXPECT_EQ(model.selectedIndex(), c.expectedSelected);
}

// In SelectionShiftsTowardTheOldPlace the stop at 0 goes to 0.75, past the selected one at 0.5,
// which slides from row 1 to row 0 and stays selected. In SelectionAfterStays the selected row 2
// lies behind both the old and the new place, so its number stands. In SelectionFollowsTheStop the
// selected stop itself goes from row 2 to row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientMove,
    ::testing::Values(
        // Clamped to 1 and kept before the white stop at the same place.
        MoveCase{"ClampHigh", {0, 1}, 0, 0, 1.5, {1, 1}, 0},
        MoveCase{"ClampLow", {0.5, 1}, 0, 0, -0.2, {0, 1}, 0},
        MoveCase{"SelectionShiftsTowardTheOldPlace", {0, 0.5, 1}, 1, 0, 0.75, {0.5, 0.75, 1}, 0},
        MoveCase{"SelectionAfterStays", {0, 0.5, 1}, 2, 0, 0.75, {0.5, 0.75, 1}, 2},
        MoveCase{"SelectionFollowsTheStop", {0, 0.5, 1}, 2, 2, 0.25, {0, 0.25, 0.5}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GradientModel, MovedRowIsReportedAsAMove)
{
    GradientModel model;
    setStops(model, {{0, Qt::red}, {0.5, Qt::green}, {1, Qt::blue}});
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.setStopPosition(0, 0.75);
    // One move, rather than a removal and an insertion, lets a view keep the item of the stop
    // being dragged.
    ASSERT_EQ(moved.count(), 1);
    // Red passed green at 0.5 but not blue at 1, so it is now in row 1.
    EXPECT_EQ(model.data(model.index(1), GradientModel::ColorRole).value<QColor>(), QColor(Qt::red));
}

// Adding a stop beside the one at a given row: the positions before, the row, and where the new
// stop must appear.
struct AddCase
{
    const char *name;
    std::vector<double> positions;
    int index;
    double expectedNew;
};

class GradientAdd : public ::testing::TestWithParam<AddCase>
{};

TEST_P(GradientAdd, AddsBetweenNeighbours)
{
    const AddCase &c = GetParam();
    GradientModel model;
    std::vector<StopValue> values;
    for (double position : c.positions)
        values.push_back({position, QColor(Qt::white)});
    setStops(model, values);
    model.addStop(c.index);
    std::vector<double> positions;
    for (const StopValue &stop : stops(model))
        positions.push_back(stop.position);
    ASSERT_EQ(positions.size(), c.positions.size() + 1);
    // Looks for the new position anywhere in the list, since its row depends on the case.
    EXPECT_NE(std::find(positions.begin(), positions.end(), c.expectedNew), positions.end());
}

// Middle takes the mean of 0.5 and the next stop at 1, which is 0.75. The last stop has none after
// it, so the pair before it, again 0.5 and 1, gives 0.75. A single stop has no pair: the new one
// goes to 1, or to 0 when the single stop is already at 1.
INSTANTIATE_TEST_SUITE_P(Cases, GradientAdd,
                         ::testing::Values(AddCase{"Middle", {0, 0.5, 1}, 1, 0.75},
                                           AddCase{"LastUsesThePairBefore", {0, 0.5, 1}, 2, 0.75},
                                           AddCase{"SingleBelowOne", {0.3}, 0, 1.0},
                                           AddCase{"SingleAtOne", {1.0}, 0, 0.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GradientModel, AddingStops)
{
    GradientModel model;
    setStops(model, {{0, Qt::black}, {0.5, Qt::white}, {1, Qt::white}});
    model.setSelectedIndex(2);
    // The new stop goes before the one already at 0.5, hence row 1.
    EXPECT_EQ(model.addStop(0.5, QColor(Qt::red)), 1);
    // The selected index keeps its number; an insertion before it doesn't move it.
    EXPECT_EQ(model.selectedIndex(), 2);

    // The new stop's colour is the mean of its neighbours.
    setStops(model, {{0, QColor(0, 0, 0, 0)}, {1, QColor(255, 255, 255, 255)}});
    model.addStop(0);
    const QColor mean = model.data(model.index(1), GradientModel::ColorRole).value<QColor>();
    EXPECT_NEAR(mean.redF(), 0.5, 0.01);
    // Alpha is averaged like the other channels: 0 and 255 give about a half.
    EXPECT_NEAR(mean.alphaF(), 0.5, 0.01);

    const int rows = model.rowCount();
    // Rows just outside either end are ignored: with three stops these are -1 and 3.
    model.addStop(-1);
    model.addStop(rows);
    EXPECT_EQ(model.rowCount(), rows);
}

TEST(GradientModel, RemovingTheOnlyStopLeavesAnEmptyModel)
{
    GradientModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSelectedIndex(1);
    model.removeStop(1);
    // The selected last row is gone, so the selection falls back to the row before it.
    EXPECT_EQ(model.selectedIndex(), 0);
    model.removeStop(0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.selectedIndex(), 0);
    // An empty model answers with invalid colours rather than with the last one it held.
    EXPECT_FALSE(model.selectedStopColor().isValid());
    EXPECT_FALSE(model.colorAt(0.5).isValid());
    EXPECT_FALSE(model.stopsVisible());
    // Removing from an empty model does nothing.
    model.removeStop(0);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(GradientModel, FlipStops)
{
    GradientModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    setStops(model, {{0, Qt::red}, {0.2, Qt::green}, {1, Qt::blue}});
    model.setSelectedIndex(1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Each position p becomes 1 - p and the order is reversed, so that the rows stay sorted: 0,
    // 0.2 and 1 become 0, 0.8 and 1, with blue now first.
    model.flipStops();
    const auto flipped = stops(model);
    ASSERT_EQ(flipped.size(), 3u);
    EXPECT_EQ(flipped[0].position, 0.0);
    EXPECT_EQ(flipped[0].color, QColor(Qt::blue));
    // Compared with a tolerance because 1 - 0.2 may not be exactly 0.8 in floating point.
    EXPECT_NEAR(flipped[1].position, 0.8, 1e-12);
    EXPECT_EQ(flipped[1].color, QColor(Qt::green));
    EXPECT_EQ(flipped[2].position, 1.0);
    EXPECT_EQ(flipped[2].color, QColor(Qt::red));
    // The selected green stop is the middle of three, so its row is the same after the flip.
    EXPECT_EQ(model.selectedIndex(), 1);
    // All rows are reported in one signal, which spares listeners the half-flipped states.
    EXPECT_EQ(changed.count(), 1);

    setStops(model, {{0.3, Qt::red}});
    QSignalSpy any(&model, &QAbstractItemModel::dataChanged);
    model.flipStops();
    // A single stop is left alone: it stays at 0.3 and doesn't go to 0.7.
    EXPECT_EQ(any.count(), 0);
    EXPECT_EQ(stops(model)[0].position, 0.3);
}

TEST(GradientModel, HidingStopsZeroesEveryAlphaInOneChange)
{
    GradientModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setStopsVisible(false);
    ASSERT_EQ(changed.count(), 1);
    // The arguments are the first index, the last index and the roles, so one signal covers rows 0
    // to 1 and names the colour alone.
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>{GradientModel::ColorRole});
    for (const StopValue &stop : stops(model))
        EXPECT_EQ(stop.color.alpha(), 0);
    // The white stop keeps its red channel at 255. With just the alpha set to zero, showing the
    // stops again brings the colours back.
    EXPECT_EQ(stops(model)[1].color.red(), 255);
    EXPECT_FALSE(model.stopsVisible());
    model.setStopsVisible(false);
    // Hiding what is already hidden sends no second signal.
    EXPECT_EQ(changed.count(), 1);
    model.setStopsVisible(true);
    EXPECT_EQ(stops(model)[0].color.alpha(), 255);
}

TEST(GradientModel, ObjectIdentifiersAreStoredSilently)
{
    GradientModel model;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy colour(&model, &GradientModel::selectedStopColorChanged);
    // The write succeeds and can be read back, but neither spy sees a signal, so storing an
    // identifier doesn't look like an edit of the gradient.
    EXPECT_TRUE(model.setData(model.index(1), QStringLiteral("stop-7"), GradientModel::ObjectIdRole));
    EXPECT_EQ(model.data(model.index(1), GradientModel::ObjectIdRole).toString(), QStringLiteral("stop-7"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(colour.count(), 0);
    // Writes to a row that doesn't exist, or to a role the model doesn't take, are refused with
    // false.
    EXPECT_FALSE(model.setData(model.index(5), 0.5, GradientModel::PositionRole));
    EXPECT_FALSE(model.setData(model.index(0), 0.5, Qt::DisplayRole));
}

TEST(GradientModel, ResetRestoresDefaults)
{
    GradientModel model;
    setStops(model, {{0.3, Qt::red}});
    model.setGradientType(QGradient::RadialGradient);
    model.setSpread(QGradient::RepeatSpread);
    model.radial()->setFocalRadius(0.4);
    // Made after the preparations, so the counts below hold the signals of the reset alone.
    QSignalSpy type(&model, &GradientModel::gradientTypeChanged);
    QSignalSpy selected(&model, &GradientModel::selectedIndexChanged);
    model.resetStops();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.gradientType(), QGradient::LinearGradient);
    EXPECT_EQ(model.spread(), QGradient::PadSpread);
    EXPECT_EQ(model.radial()->focalRadius(), 0.0);
    EXPECT_EQ(type.count(), 1);
    EXPECT_EQ(selected.count(), 1);
}

// A loaded gradient comes in one reset, however many stops it has, and in
// the order adding each in turn gives (a stop before those of its position).
TEST(GradientModel, LoadedStopsComeInOneResetInTheOrderAddingEachGives)
{
    // The third value is the object identifier. It tells apart the two stops at 0.5, and it must
    // travel with its stop when the list is sorted.
    const QList<GradientModel::Stop> loaded = {{0.7, Qt::red, 7}, {0.5, Qt::green, 5}, {0.5, Qt::blue, 6},
                                               {0.2, Qt::white, 2}};
    // The reference: the same stops added one at a time, to compare with the single load.
    GradientModel added;
    setStops(added, {});
    for (const GradientModel::Stop &stop : loaded)
        added.addStop(stop.position, stop.color);

    GradientModel model;
    // Starts away from 0, so that the return to the first row shows as one signal.
    model.setSelectedIndex(1);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy selected(&model, &GradientModel::selectedIndexChanged);
    model.setStops(loaded);

    const std::vector<StopValue> shown = stops(model);
    const std::vector<StopValue> expected = stops(added);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t row = 0; row < shown.size(); ++row) {
        EXPECT_EQ(shown[row].position, expected[row].position) << row;
        EXPECT_EQ(shown[row].color, expected[row].color) << row;
    }
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.push_back(model.data(model.index(row), GradientModel::ObjectIdRole).toInt());
    // Identifier 7 at 0.7 comes first, then 5 goes before it. Identifier 6 has the same position
    // as 5 and goes before that, and 2 at 0.2 ends up in front.
    EXPECT_EQ(ids, QList<int>({2, 6, 5, 7}));
    EXPECT_EQ(reset.count(), 1);
    // Counts can't be negative, so a sum of 0 means there was neither an insertion nor a removal.
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_EQ(selected.count(), 1);
}

TEST(GradientModel, GeometrySettersCompareFuzzily)
{
    GradientModel model;
    QSignalSpy x2(model.linear(), &LinearGradientModel::x2Changed);
    // Differs from the stored value by about one part in ten million million, which counts as
    // equal.
    model.linear()->setX2(1.0000000000001);
    EXPECT_EQ(x2.count(), 0);
    QSignalSpy focal(model.radial(), &RadialGradientModel::focalRadiusChanged);
    // The stored radius is 0, and a relative comparison finds no other number close to 0. Even
    // 1e-15 is therefore a change.
    model.radial()->setFocalRadius(1e-15);
    EXPECT_EQ(focal.count(), 1);
    QSignalSpy angle(model.conical(), &ConicalGradientModel::angleChanged);
    model.conical()->setAngle(90);
    EXPECT_EQ(angle.count(), 1);
}

TEST(GradientModel, GradientsTravelThroughVariants)
{
    GradientModel model;
    EXPECT_TRUE(QMetaType::fromName("QGradient").isValid());
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setColorAt(0.25, Qt::red);
    // Stored as the base class QGradient, which holds the type, the stops and the geometry of the
    // linear gradient.
    const QVariant a = QVariant::fromValue<QGradient>(gradient);
    // Two variants made separately are equal, so the comparison is by value.
    EXPECT_EQ(a, QVariant::fromValue<QGradient>(gradient));
    EXPECT_NE(a, QVariant::fromValue(QGradient(QGradient::WarmFlame)));
    QString text;
    QDebug(&text) << a;
    // The colour is written with alpha first: ff for opaque, then ff0000 for red.
    EXPECT_TRUE(text.contains(QStringLiteral("#ffff0000"))) << text.toStdString();
}

TEST(ImageModel, OpacityComparesFuzzilyAndOtherWritesExactly)
{
    ImageModel model;
    QSignalSpy opacity(&model, &ImageModel::opacityChanged);
    QSignalSpy rotation(&model, &ImageModel::rotationChanged);
    // The same tolerance as for the geometry: a hair above the starting value of 1 is no change.
    model.setOpacity(1.0000000000001);
    EXPECT_EQ(opacity.count(), 0);
    model.setOpacity(0);
    EXPECT_EQ(opacity.count(), 1);
    // Very small but not equal to 0, so it counts as a second change.
    model.setOpacity(0.000001);
    EXPECT_EQ(opacity.count(), 2);
    // Writing the opacity leaves the other properties silent.
    EXPECT_EQ(rotation.count(), 0);

    EXPECT_EQ(model.fillMode(), ImageModel::Fill);
    QSignalSpy fill(&model, &ImageModel::fillModeChanged);
    model.setFillMode(ImageModel::Fill);
    model.setFillMode(ImageModel::Tile);
    // Fill is the starting mode, so of the two writes just the one to Tile is signalled.
    EXPECT_EQ(fill.count(), 1);
    QSignalSpy source(&model, &ImageModel::sourceChanged);
    model.setSource(QString());
    model.setSource(QStringLiteral("file:///a.png"));
    EXPECT_EQ(source.count(), 1);
}
