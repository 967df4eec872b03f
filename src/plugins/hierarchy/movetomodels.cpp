/*
 * Turns a list of node ids into menu rows, and a chosen row back into a move. fill() swaps the
 * list, a row's text comes from nameOf() at the moment it is read, and act() maps the row number
 * to its id for moveTo(). The two subclasses forward both hooks to the layers or pages model, and
 * run the move through runCommand() so that an exception ends as a log line.
 */
#include "movetomodels.h"

#include "layerstreemodel.h"
#include "pagestreemodel.h"

#include <algorithm>

namespace Hierarchy {

MoveToModel::MoveToModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int MoveToModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_targets.size());
}

QVariant MoveToModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == NameRole)
        return nameOf(m_targets[std::size_t(index.row())]);
    return {};
}

QHash<int, QByteArray> MoveToModel::roleNames() const
{
    return {{NameRole, QByteArrayLiteral("name")}};
}

void MoveToModel::fill(std::vector<int> targets, const QString &title, bool visible)
{
    beginResetModel();
    m_targets = std::move(targets);
    endResetModel();
    // These change after the reset, so a handler of modelReset still reads the old title;
    // contextUpdated then announces them together with enabled, which follows from the list.
    m_title = title;
    m_visible = visible;
    emit contextUpdated();
}

void MoveToModel::act(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    moveTo(m_targets[std::size_t(index)]);
}

void sortByDisplayName(std::vector<int> &nodes, const std::function<QString(int)> &nameOf)
{
    // Names are fetched once per node instead of on each comparison. Names that differ only in
    // case, such as "home" and "Home", end up in no fixed order.
    std::vector<std::pair<QString, int>> named;
    named.reserve(nodes.size());
    for (int node : nodes)
        named.emplace_back(nameOf(node), node);
    std::sort(named.begin(), named.end(), [](const auto &left, const auto &right) {
        return QString::compare(left.first, right.first, Qt::CaseInsensitive) < 0;
    });
    for (std::size_t position = 0; position < named.size(); ++position)
        nodes[position] = named[position].second;
}

namespace Layers {

MoveToPageModel::MoveToPageModel(LayersTreeModel &layers, QObject *parent)
    : MoveToModel(parent)
    , m_layers(layers)
{}

QString MoveToPageModel::nameOf(int node) const
{
    return m_layers.displayNameOf(node);
}

void MoveToPageModel::moveTo(int node)
{
    runCommand("moving layers to another page", [&] { m_layers.moveNodesToPage(node); });
}

} // namespace Layers

namespace Pages {

MoveToGroupModel::MoveToGroupModel(PagesTreeModel &pages, QObject *parent)
    : MoveToModel(parent)
    , m_pages(pages)
{}

QString MoveToGroupModel::nameOf(int node) const
{
    return m_pages.displayNameOf(node);
}

void MoveToGroupModel::moveTo(int node)
{
    runCommand("moving pages into a group", [&] { m_pages.groupPages(node); });
}

} // namespace Pages

} // namespace Hierarchy
