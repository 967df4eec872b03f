/*
 * Reports a failed soft assertion through Qt's message logging, with the time and, if an
 * environment variable asks for it, a backtrace. Both settings are read once per process.
 */
#include "softassert.h"

#include <QByteArray>
#include <QDebug>
#include <QTime>

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace Utils {

namespace {

bool fatalAsserts()
{
    // Being set is enough: a value of 0 makes the asserts fatal too.
    static const bool fatal = qEnvironmentVariableIsSet("QD_FATAL_ASSERTS");
    return fatal;
}

int backtraceMaxDepth()
{
    // Unset or not a number gives 0, which means no backtrace.
    static const int depth = qEnvironmentVariableIntValue("QD_BACKTRACE_MAXDEPTH");
    return depth;
}

} // namespace

void printBacktrace(unsigned int maxDepth)
{
    constexpr unsigned int bufferSize = 1000;
    if (maxDepth > bufferSize)
        maxDepth = bufferSize;
    void *frames[bufferSize];
    const int count = backtrace(frames, static_cast<int>(maxDepth));
    // backtrace_symbols() returns one malloc'ed block, so one free() releases all the strings; it
    // is null on failure, and then the addresses are printed alone.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    for (int i = 0; i < count; ++i) {
        const QByteArray address = "0x" + QByteArray::number(reinterpret_cast<quintptr>(frames[i]), 16);
        QMessageLogger().debug() << address << (symbols ? symbols.get()[i] : "");
    }
}

void reportSoftAssert(const char *message)
{
    const QByteArray time = QTime::currentTime().toString(Qt::ISODateWithMs).toLatin1();
    if (fatalAsserts())
        QMessageLogger().fatal("SOFT ASSERT [%s] made fatal: %s", time.constData(), message);
    else
        QMessageLogger().debug("SOFT ASSERT [%s]: %s", time.constData(), message);

    if (const int depth = backtraceMaxDepth())
        printBacktrace(static_cast<unsigned int>(depth));
}

} // namespace Utils
