#pragma once

// A range as test reports show it, "[a, b, c]"; free of the test framework,
// so that fuzz targets print it too.

#include <format>
#include <string>

namespace DesignerCoreTest {

template<typename Range>
std::string list(const Range &range)
{
    std::string text = "[";
    for (const auto &element : range) {
        if (text.size() > 1)
            text += ", ";
        text += std::format("{}", element);
    }
    return text + "]";
}

} // namespace DesignerCoreTest
