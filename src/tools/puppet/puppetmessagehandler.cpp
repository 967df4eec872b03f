/*
 * Turns Qt's log messages into prefixed lines on standard error, in the local 8-bit encoding.
 * main() installs it before it creates a runner, so start-up messages take this path too.
 */
#include "puppetmessagehandler.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace ZizIdozivez {

void puppetMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *word = nullptr;
    switch (type) {
    case QtDebugMsg: word = "Debug"; break;
    case QtWarningMsg: word = "Warning"; break;
    case QtCriticalMsg: word = "Critical"; break;
    case QtFatalMsg: word = "Fatal"; break;
    case QtInfoMsg: word = "Info"; break;
    // A type without a word is dropped, so word is not null below.
    default: return;
    }
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s: %s\n", QString::fromLatin1(word).toLocal8Bit().constData(), text.constData());
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::abort();
    }
}

} // namespace ZizIdozivez
