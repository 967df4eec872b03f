/*
 * Packs node ids as JSON for drag and drop, and hands them back only when the drag carries this
 * process's mark.
 */
#include "nodeidpayload.h"

#include <QMimeData>
#include <QVariant>

#include <glaze/json.hpp>

namespace Hierarchy {

namespace {

// A dynamic property of the QMimeData object, not one of its formats, so it does not travel to
// other programs with the data.
const char ownDragProperty[] = "_hierarchy_own_drag";

// Its address tells this process's drags from all others.
const char ownDragToken = 0;

} // namespace

QByteArray writeNodeIdPayload(const std::vector<int> &ids)
{
    std::string json;
    // glaze returns an error that tests true on failure; the payload is then an empty list.
    if (glz::write_json(ids, json))
        return QByteArrayLiteral("[]");
    return QByteArray::fromStdString(json);
}

std::optional<std::vector<int>> readNodeIdPayload(const QByteArray &bytes)
{
    std::vector<int> ids;
    const std::string json = bytes.toStdString();
    if (glz::read_json(ids, json))
        return std::nullopt;
    return ids;
}

void markAsOwnDrag(QMimeData &data)
{
    data.setProperty(ownDragProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&ownDragToken)));
}

bool isOwnDrag(const QMimeData *data)
{
    // A missing property converts to 0, which never equals the token's address.
    return data && data->property(ownDragProperty).value<quintptr>() == reinterpret_cast<quintptr>(&ownDragToken);
}

std::optional<std::vector<int>> readOwnDragIds(const QMimeData *data, const QString &format)
{
    if (!isOwnDrag(data) || !data->hasFormat(format))
        return std::nullopt;
    return readNodeIdPayload(data->data(format));
}

} // namespace Hierarchy
