#pragma once

#include <vector>

namespace TestSupport {

using ApplicationSetUp = void (*)();

// What the test main runs before it makes the application object, such as
// a platform's configuration; registered from a static initialiser of the
// test program:
//     inline const bool registered = (beforeApplication().push_back(&setUp), true);
inline std::vector<ApplicationSetUp> &beforeApplication()
{
    static std::vector<ApplicationSetUp> steps;
    return steps;
}

} // namespace TestSupport
