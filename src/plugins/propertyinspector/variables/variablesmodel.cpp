/*
 * Keeps the variables as a flat table in one vector of rows and filters them by name through a
 * proxy. Callers address a row by its id text, which is looked up afresh on every call, so ids
 * stay good while row numbers shift. Name and value edits all pass through setData, which stores
 * the text and announces the change. Adding, duplicating and removing change the vector between
 * the begin and end calls that Qt requires, so attached views and the proxy stay in step.
 */
#include "variablesmodel.h"

#include <QMetaEnum>

VariablesModel::VariablesModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int VariablesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VariablesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

// Must hold before m_rows is indexed: it turns away invalid indexes, those of another model such
// as the proxy, and rows past the current end. The column is not looked at.
bool VariablesModel::isRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < int(m_rows.size());
}

// The answer depends on the row and role alone, so a delegate in any column can read the whole
// variable.
QVariant VariablesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const VariableRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case VariableIdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case DataTypeRole:
        return row.dataType;
    case NameRole:
        return row.name;
    case NamePlaceholderRole:
        return tr("<Name>");
    case ValueRole:
        return row.value;
    case ValuePlaceholderRole:
        switch (DataType(row.dataType)) {
        case DataType::Integer:
            return QStringLiteral("Whole Number (Ex. 58)");
        case DataType::Float:
            return QStringLiteral("Decimal Number (Ex. 0.15)");
        case DataType::String:
            return QStringLiteral("(Ex. Welcome, Mr.Blue)");
        default:
            return QString();
        }
    default:
        return {};
    }
}

// Works on the characters without converting to a number, so nothing is rounded. "-.256789"
// becomes "-0.256789" and then "-0.256"; "7." becomes "7.0" and "12" becomes "12.0". Text with no
// digit to keep gives a null string.
QString VariablesModel::normalizedFloat(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t == u"-" || t == u"." || t == u"-.")
        return {};
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    else if (t.startsWith(u"-."))
        t.insert(1, u'0');
    const qsizetype point = t.indexOf(u'.');
    if (point < 0)
        return t + QStringLiteral(".0");
    QString fraction = t.mid(point + 1).left(3);
    if (fraction.isEmpty())
        fraction = QStringLiteral("0");
    return t.left(point) + u'.' + fraction;
}

bool VariablesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isRow(index))
        return false;
    VariableRow &row = m_rows[size_t(index.row())];
    if (role == NameRole) {
        row.name = value.toString();
    } else if (role == ValueRole) {
        row.value = DataType(row.dataType) == DataType::Float ? normalizedFloat(value.toString()) : value.toString();
    } else {
        // Roles other than the name and the value are refused before anything is announced.
        return false;
    }
    // Spans all columns because each of them answers the changed role.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1), {role});
    return true;
}

Qt::ItemFlags VariablesModel::flags(const QModelIndex &index) const
{
    if (!isRow(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const DataType type = DataType(m_rows[size_t(index.row())].dataType);
    // The name in column 1 is editable for every type, the value in column 2 for all but Boolean
    // and Color.
    if (index.column() == 1 || (index.column() == 2 && type != DataType::Boolean && type != DataType::Color))
        return plain | Qt::ItemIsEditable;
    return plain;
}

QHash<int, QByteArray> VariablesModel::roleNames() const
{
    return {{VariableIdRole, "variableId"},
            {DataTypeRole, "dataType"},
            {NameRole, "name"},
            {NamePlaceholderRole, "namePlaceholder"},
            {ValueRole, "value"},
            {ValuePlaceholderRole, "valuePlaceholder"}};
}

QStringList VariablesModel::dataTypeNames() const
{
    // The names come from the enum's meta-object in declaration order, so a key added to the enum
    // appears here by itself.
    const QMetaEnum types = QMetaEnum::fromType<DataType>();
    QStringList names;
    for (int i = 0; i < types.keyCount(); ++i)
        names.append(QString::fromLatin1(types.key(i)));
    return names;
}

int VariablesModel::rowOf(const QString &id) const
{
    // Parsing accepts the id with or without braces. Empty or malformed text gives a null UUID and
    // ends the search at once.
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull())
        return -1;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == uuid)
            return int(row);
    }
    return -1;
}

void VariablesModel::addVariable(const QString &name, int dataType)
{
    // The value starts as an invalid variant, which tells a variable never given a value from one
    // set to empty text; only a colour gets a default.
    VariableRow row{QUuid::createUuid(), dataType, name, {}};
    if (DataType(dataType) == DataType::Color)
        row.value = QStringLiteral("#FFFFFF");
    const int position = int(m_rows.size());
    beginInsertRows({}, position, position);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void VariablesModel::removeVariable(const QString &id)
{
    const int row = rowOf(id);
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void VariablesModel::duplicateVariable(const QString &id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // A copy, not a reference: inserting into m_rows may move its elements. It needs an id of its
    // own, since the lookup stops at the first match.
    VariableRow copy = m_rows[size_t(row)];
    copy.id = QUuid::createUuid();
    // An unnamed variable stays unnamed, so its copy still shows the name placeholder.
    if (!copy.name.isEmpty())
        copy.name += tr(" Copy");
    beginInsertRows({}, row + 1, row + 1);
    m_rows.insert(m_rows.begin() + row + 1, std::move(copy));
    endInsertRows();
}

void VariablesModel::setName(const QString &id, const QString &name)
{
    const int row = rowOf(id);
    // An unknown id becomes an invalid index, which setData refuses, so the call changes nothing
    // and emits nothing.
    setData(row < 0 ? QModelIndex() : index(row, 0), name, NameRole);
}

void VariablesModel::setValue(const QString &id, const QVariant &value)
{
    const int row = rowOf(id);
    setData(row < 0 ? QModelIndex() : index(row, 0), value, ValueRole);
}

VariablesProxyModel::VariablesProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

void VariablesProxyModel::setFilterText(const QString &text)
{
    if (text == m_filterText)
        return;
    // The proxy has to be told before the text changes and again after it; Rows limits the new
    // evaluation to rows, as columns are not filtered.
    beginFilterChange();
    m_filterText = text;
    endFilterChange(QSortFilterProxyModel::Direction::Rows);
    emit filterTextChanged();
}

bool VariablesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_filterText.isEmpty() || !sourceModel())
        return true;
    // Column 0 serves as well as any other, since the name role is answered in all of them.
    const QString name = sourceModel()->index(sourceRow, 0, sourceParent).data(VariablesModel::NameRole).toString();
    return name.contains(m_filterText, Qt::CaseInsensitive);
}
