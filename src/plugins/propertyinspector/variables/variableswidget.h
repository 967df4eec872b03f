#pragma once

// A stand-in for the floating variables panel: just what the inspector's
// set-up configures and loads. The real panel replaces these classes.

#include <QAbstractTableModel>
#include <QQuickWidget>
#include <QSortFilterProxyModel>

class VariablesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &) const override { return 0; }
    int columnCount(const QModelIndex &) const override { return 0; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

class VariablesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);

signals:
    void filterTextChanged();

private:
    QString m_filterText;
};

namespace Variables {

class VariablesWidget : public QQuickWidget
{
    Q_OBJECT
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelVisibleChanged)

public:
    explicit VariablesWidget(QQmlEngine *engine);

    bool panelVisible() const { return isVisible(); }

public slots:
    void showPanel();
    void closePanel();
    void togglePanel();
    void startSystemMove();

signals:
    void panelVisibleChanged();
};

} // namespace Variables
