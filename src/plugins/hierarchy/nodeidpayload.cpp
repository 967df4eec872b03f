#include "nodeidpayload.h"

#include <glaze/json.hpp>

namespace Hierarchy {

QByteArray writeNodeIdPayload(const std::vector<int> &ids)
{
    std::string json;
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

} // namespace Hierarchy
