#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace Hierarchy {

QByteArray writeNodeIdPayload(const std::vector<int> &ids);
// Nothing when the bytes are not a JSON array of integers.
std::optional<std::vector<int>> readNodeIdPayload(const QByteArray &bytes);

} // namespace Hierarchy
