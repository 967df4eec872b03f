/*
 * Provides the fixture and helpers shared by the plugin manager tests: a manager with the test
 * interface id, and a message handler that collects log output for later comparison.
 */
#pragma once

#include "testplugin.h"

#include <extensionsystem/pluginmanager.h>

#include <testsupport/messagecapture.h> // PrintTo for QString

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <ostream>

// GoogleTest picks this up to print a list one entry per line when a comparison fails.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{\n";
    for (const QString &text : list)
        *os << "  \"" << text.toStdString() << "\"\n";
    *os << '}';
}

// Messages of every category while a test runs, as "category: text".
inline QStringList &capturedMessages()
{
    static QStringList messages;
    return messages;
}

inline void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    capturedMessages() << QString::fromLatin1(context.category ? context.category : "default")
                              + ": " + message;
}

inline QStringList capturedFrom(const QString &category)
{
    QStringList result;
    for (const QString &message : std::as_const(capturedMessages())) {
        // Comparing with the separator included keeps "core" from matching "core.io: text"; the 2
        // skips the colon and the blank.
        if (message.startsWith(category + ": "))
            result << message.mid(category.size() + 2);
    }
    return result;
}

// The one plugin manager of the process.
class ManagerTest : public ::testing::Test
{
protected:
    // The manager member already exists when this body runs, so messages from its construction are
    // not collected.
    ManagerTest()
    {
        qInstallMessageHandler(captureMessage);
        ExtensionSystem::PluginManager::setRequiredIid("tarnwick.ZizIdozivezPlugin");
    }
    // Runs before the manager member is destroyed, so its last messages go to Qt's default
    // handler.
    ~ManagerTest() override { qInstallMessageHandler(nullptr); }

    ExtensionSystem::PluginManager manager;
};
