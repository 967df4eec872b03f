/*
 * Declares the list models behind the move-to sub-menus, one offering pages and one offering page
 * groups. The base class holds the target ids, the title and the visibility, which fill() replaces
 * together, and leaves naming a target and carrying out the move to its subclasses. Rows are plain
 * positions in the target list, so a row number means something only until the next fill().
 */
#pragma once

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace Hierarchy {

class LayersTreeModel;
class PagesTreeModel;

// The rows of a move-to sub-menu. Its owner refills it whenever the menu's
// context changes; act() carries out the move for one row.
class MoveToModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY contextUpdated)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY contextUpdated)
    Q_PROPERTY(bool visible READ isVisible NOTIFY contextUpdated)

public:
    enum Roles { NameRole = Qt::UserRole + 1 };

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString title() const { return m_title; }
    // Independent of visible: with no targets, the menu can still be shown, but disabled.
    bool isEnabled() const { return !m_targets.empty(); }
    bool isVisible() const { return m_visible; }
    const std::vector<int> &targets() const { return m_targets; }

    // The order given is the row order, so callers sort first.
    void fill(std::vector<int> targets, const QString &title, bool visible);

    Q_INVOKABLE void act(int index);

signals:
    void contextUpdated();

protected:
    explicit MoveToModel(QObject *parent);
    virtual QString nameOf(int node) const = 0;
    // Receives the node id behind the chosen row, not the row number.
    virtual void moveTo(int node) = 0;

private:
    std::vector<int> m_targets;
    QString m_title;
    bool m_visible = false;
};

namespace Layers {

class MoveToPageModel final : public MoveToModel
{
    Q_OBJECT

public:
    explicit MoveToPageModel(LayersTreeModel &layers, QObject *parent = nullptr);

private:
    QString nameOf(int node) const override;
    void moveTo(int node) override;

    // Held by reference, so the layers model must outlive this one.
    LayersTreeModel &m_layers;
};

} // namespace Layers

namespace Pages {

class MoveToGroupModel final : public MoveToModel
{
    Q_OBJECT

public:
    explicit MoveToGroupModel(PagesTreeModel &pages, QObject *parent = nullptr);

private:
    QString nameOf(int node) const override;
    void moveTo(int node) override;

    PagesTreeModel &m_pages;
};

} // namespace Pages

// Sorts node ids by their display names, ignoring case.
void sortByDisplayName(std::vector<int> &nodes, const std::function<QString(int)> &nameOf);

} // namespace Hierarchy
