#pragma once

#include <QStringList>
#include <QtLogging>

// Collects the texts of Qt messages while an instance lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        messages().clear();
        qInstallMessageHandler(capture);
    }
    ~MessageCapture() { qInstallMessageHandler(nullptr); }

    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        messages() << message;
    }
};
