// The variables model and its name filter.
#include <variables/variablesmodel.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

namespace {

class Variables : public testing::Test
{
protected:
    // Reads column 0, which is enough because the model answers its roles alike in every column.
    QString idAt(int row) const { return model.index(row, 0).data(VariablesModel::VariableIdRole).toString(); }
    QVariant at(int row, int role) const { return model.index(row, 0).data(role); }
    // Returns the id of the last row, which is the new one because the model appends.
    QString add(const QString &name, VariablesModel::DataType type)
    {
        model.addVariable(name, int(type));
        return idAt(model.rowCount() - 1);
    }

    VariablesModel model;
    // Checks the model's signals and indexes through every change a test makes, and aborts at the
    // first broken contract. It is declared after the model so that it is built later and
    // destroyed earlier.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Variables, NewRowsAndTheirRoles)
{
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.dataTypeNames(), QStringList({"Integer", "Float", "Boolean", "Color", "String"}));

    const QString color = add("", VariablesModel::DataType::Color);
    const QString integer = add("", VariablesModel::DataType::Integer);
    // A colour is the only type that starts with a value; the integer in the next row has an
    // invalid variant until one is set.
    EXPECT_EQ(at(0, VariablesModel::ValueRole), QVariant(QStringLiteral("#FFFFFF")));
    EXPECT_FALSE(at(1, VariablesModel::ValueRole).isValid());
    EXPECT_EQ(at(1, VariablesModel::ValuePlaceholderRole).toString(), "Whole Number (Ex. 58)");
    EXPECT_EQ(at(0, VariablesModel::ValuePlaceholderRole).toString(), "");
    EXPECT_EQ(at(1, VariablesModel::NamePlaceholderRole).toString(), "<Name>");
    // The id is a UUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(integer.size(), 36);
    EXPECT_NE(color, integer);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.index(1, 3).data(VariablesModel::DataTypeRole).toInt(), 0) << "every column answers every role";
}

TEST_F(Variables, DuplicateInsertsACopyBelow)
{
    const QString first = add("Width", VariablesModel::DataType::Float);
    add("Other", VariablesModel::DataType::String);
    const QString unnamed = add("", VariablesModel::DataType::Boolean);
    model.setValue(first, "2.5");

    model.duplicateVariable(first);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(at(1, VariablesModel::NameRole).toString(), "Width Copy");
    EXPECT_NE(idAt(1), first);
    EXPECT_EQ(at(1, VariablesModel::DataTypeRole).toInt(), 1);
    EXPECT_EQ(at(1, VariablesModel::ValueRole).toString(), "2.5");
    // The copy is duplicated in its turn, so the suffix is added again and the new row lands at 2,
    // right below its source.
    model.duplicateVariable(idAt(1));
    EXPECT_EQ(at(2, VariablesModel::NameRole).toString(), "Width Copy Copy");

    // The rows are now Width, Width Copy, Width Copy Copy, Other and the unnamed one at 4, so its
    // copy is expected at 5. It gets no suffix and stays unnamed.
    model.duplicateVariable(unnamed);
    EXPECT_EQ(at(5, VariablesModel::NameRole).toString(), "");
}

TEST_F(Variables, UnknownIdsChangeNothingAndBracesFindTheSameRow)
{
    const QString id = add("Name", VariablesModel::DataType::String);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The first two parse to a null UUID, while the third is well formed but belongs to no row, so
    // both ways the lookup can fail are covered. The spies must stay silent for all four calls.
    for (const QString &stranger :
         {QString(), QStringLiteral("not a uuid"), QStringLiteral("{00000000-0000-0000-0000-000000000001}")}) {
        model.setName(stranger, "x");
        model.setValue(stranger, "x");
        model.duplicateVariable(stranger);
        model.removeVariable(stranger);
    }
    EXPECT_EQ(changed.size() + inserted.size() + removed.size(), 0);

    // The model hands out ids without braces, but the lookup compares parsed UUIDs, so the braced
    // form reaches the same row.
    model.setName("{" + id + "}", "");
    EXPECT_EQ(at(0, VariablesModel::NameRole).toString(), "") << "an empty name is accepted";
    ASSERT_EQ(changed.size(), 1);
    // Argument 1 of dataChanged is the bottom right index. Column 3 is the last, so the change is
    // announced for the whole row, and argument 2 names just the role that changed.
    EXPECT_EQ(changed.front().at(1).value<QModelIndex>().column(), 3);
    EXPECT_EQ(changed.front().at(2).value<QList<int>>(), QList<int>({VariablesModel::NameRole}));
    model.removeVariable(id);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Variables, TypedValuesAreStoredAsText)
{
    struct Case
    {
        VariablesModel::DataType type;
        QString typed;
        QString stored;
    };
    // Floats are tidied as text: "1.23456" is cut to "1.234", not rounded, and input without a
    // digit, such as "-" or "-.", clears the value. The other types keep what was typed, so "007"
    // stays "007". A cleared value is a null string, which compares equal to the empty text
    // expected here.
    const Case cases[] = {
        {VariablesModel::DataType::Float, "3", "3.0"},
        {VariablesModel::DataType::Float, "  2.5 ", "2.5"},
        {VariablesModel::DataType::Float, ".5", "0.5"},
        {VariablesModel::DataType::Float, "-.25", "-0.25"},
        {VariablesModel::DataType::Float, "7.", "7.0"},
        {VariablesModel::DataType::Float, "1.23456", "1.234"},
        {VariablesModel::DataType::Float, "0.1234", "0.123"},
        {VariablesModel::DataType::Float, "12", "12.0"},
        {VariablesModel::DataType::Float, "-", ""},
        {VariablesModel::DataType::Float, "   ", ""},
        {VariablesModel::DataType::Float, "-.", ""},
        {VariablesModel::DataType::Integer, "007", "007"},
        {VariablesModel::DataType::Boolean, "True", "True"},
        {VariablesModel::DataType::Color, "#ff8800", "#ff8800"},
    };
    for (const Case &c : cases) {
        const QString id = add("v", c.type);
        model.setValue(id, c.typed);
        // Each case adds its own row, all named "v", so the row to read is the last one.
        EXPECT_EQ(at(model.rowCount() - 1, VariablesModel::ValueRole), QVariant(c.stored)) << c.typed.toStdString();
    }
}

TEST_F(Variables, EditableFlagsByColumnAndType)
{
    add("", VariablesModel::DataType::Boolean);
    add("", VariablesModel::DataType::Color);
    add("", VariablesModel::DataType::Integer);
    for (int row = 0; row < 3; ++row) {
        // Column 1 holds the name, which can be edited whatever the type; columns 0 and 3 never
        // can.
        EXPECT_TRUE(model.flags(model.index(row, 1)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model.flags(model.index(row, 0)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model.flags(model.index(row, 3)) & Qt::ItemIsEditable);
    }
    // Column 2 holds the value. Row 0 is a Boolean and row 1 a Color, whose values are not edited
    // in the cell, unlike the Integer in row 2.
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(2, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(Variables, TheFilterSearchesNamesInAnyCase)
{
    for (const char *name : {"Primary Color", "colour", "secondaryCOLOR", "Col or", "Width"})
        add(QString::fromLatin1(name), VariablesModel::DataType::String);
    VariablesProxyModel proxy;
    proxy.setSourceModel(&model);
    QSignalSpy filterChanged(&proxy, &VariablesProxyModel::filterTextChanged);
    proxy.setFilterText("color");
    // Setting the same text again must not signal, hence the single change counted below.
    proxy.setFilterText("color");
    EXPECT_EQ(filterChanged.size(), 1);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 0).data(VariablesModel::NameRole).toString();
    // "colour" does not contain "color" because of its u, nor does "Col or" because of its space.
    // The two matches differ in case and in where the word stands.
    EXPECT_EQ(shown, QStringList({"Primary Color", "secondaryCOLOR"}));

    // A renamed row joins the filtered rows.
    model.setName(idAt(4), "Color width");
    // Row 4 was "Width". The proxy takes it in on the model's dataChanged alone, with the filter
    // text unchanged.
    EXPECT_EQ(proxy.rowCount(), 3);
    proxy.setFilterText("");
    EXPECT_EQ(proxy.rowCount(), 5);
}

} // namespace
