#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QUuid>
#include <QVariant>

#include <vector>

// The data inputs of the variables panel. They live in memory only: nothing
// is loaded or stored, and they go with the model.
class VariablesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class DataType { Integer, Float, Boolean, Color, String };
    Q_ENUM(DataType)

    enum Roles { VariableIdRole = Qt::UserRole + 1, DataTypeRole, NameRole, NamePlaceholderRole, ValueRole,
                 ValuePlaceholderRole };

    explicit VariablesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QStringList dataTypeNames() const;
    Q_INVOKABLE void addVariable(const QString &name, int dataType);
    Q_INVOKABLE void removeVariable(const QString &id);
    Q_INVOKABLE void duplicateVariable(const QString &id);
    Q_INVOKABLE void setName(const QString &id, const QString &name);
    Q_INVOKABLE void setValue(const QString &id, const QVariant &value);

    // What a typed decimal is stored as: "3" becomes "3.0", ".5" "0.5",
    // "1.23456" "1.234", a lone "-" nothing.
    static QString normalizedFloat(const QString &text);

private:
    struct VariableRow
    {
        QUuid id;
        int dataType = 0;
        QString name;
        QVariant value;
    };

    int rowOf(const QString &id) const;
    bool isRow(const QModelIndex &index) const;

    std::vector<VariableRow> m_rows;
};

// The rows whose name holds the search text, in any case.
class VariablesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    explicit VariablesProxyModel(QObject *parent = nullptr);

    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);

signals:
    void filterTextChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_filterText;
};
