#pragma once

#include <stdexcept>
#include <string>

namespace SystemStorageTest {

// The text of the std::out_of_range the function throws, or "no error".
std::string error(auto &&function)
{
    try {
        function();
    } catch (const std::out_of_range &e) {
        return e.what();
    }
    return "no error";
}

} // namespace SystemStorageTest
