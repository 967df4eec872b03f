#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QMimeData;
class QString;
QT_END_NAMESPACE

namespace Hierarchy {

QByteArray writeNodeIdPayload(const std::vector<int> &ids);
// Nothing when the bytes are not a JSON array of integers.
std::optional<std::vector<int>> readNodeIdPayload(const QByteArray &bytes);

// Drags that this program started carry a mark; ids from another window or
// program belong to another project and must never reach a move.
void markAsOwnDrag(QMimeData &data);
bool isOwnDrag(const QMimeData *data);
// The ids under the format, or nothing unless the drag is our own and the
// payload reads.
std::optional<std::vector<int>> readOwnDragIds(const QMimeData *data, const QString &format);

} // namespace Hierarchy
