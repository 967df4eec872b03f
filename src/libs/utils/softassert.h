#pragma once

// Soft assertions: a broken invariant is reported and the caller goes on
// with a local fallback. QD_FATAL_ASSERTS makes the report fatal.

namespace Utils {

void reportSoftAssert(const char *message);
void printBacktrace(unsigned int maxDepth);

} // namespace Utils

#define SOFT_ASSERT_STRINGIFY_(x) #x
#define SOFT_ASSERT_STRINGIFY(x) SOFT_ASSERT_STRINGIFY_(x)
#define SOFT_ASSERT_MESSAGE(cond) "\"" #cond "\" in " __FILE__ ":" SOFT_ASSERT_STRINGIFY(__LINE__)

#define SOFT_ASSERT(cond, action) \
    if (cond) { \
    } else { \
        ::Utils::reportSoftAssert(SOFT_ASSERT_MESSAGE(cond)); \
        action; \
    } \
    do { \
    } while (0)

#define SOFT_CHECK(cond) \
    if (cond) { \
    } else { \
        ::Utils::reportSoftAssert(SOFT_ASSERT_MESSAGE(cond)); \
    } \
    do { \
    } while (0)
