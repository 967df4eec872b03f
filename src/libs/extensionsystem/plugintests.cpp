// The plugin manager's test runs ("-test") and scenarios ("-scenario").

#include "pluginmanager_p.h"

#include <utils/softassert.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>

namespace ExtensionSystem {

// Maps a plugin to the factories of its test objects. The static is built on first use, so
// factories can be registered at any time, and the key is the plugin's address.
QHash<QObject *, QList<TestObjectFactory>> &testObjectRegistry()
{
    static QHash<QObject *, QList<TestObjectFactory>> registry;
    return registry;
}

// Collects the private slots whose names start with "test", those of the base classes first. The
// recursion ends at the null superclass of the root. For example "testOpen()" becomes "testOpen",
// while "testOpen_data()" is skipped because it only supplies rows.
QStringList testFunctionNames(const QMetaObject *metaObject)
{
    if (!metaObject)
        return {};
    QStringList names = testFunctionNames(metaObject->superClass());
    static const QSet<QByteArray> special = {"initTestCase()", "cleanupTestCase()", "init()", "cleanup()"};
    // Starts at the first method this class adds itself; the inherited ones have already come from
    // the recursive call and would be listed twice.
    for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private)
            continue;
        const QByteArray signature = method.methodSignature();
        if (!signature.startsWith("test") || signature.endsWith("_data()") || special.contains(signature))
            continue;
        QString name = QString::fromLatin1(signature);
        if (name.endsWith(QLatin1String("()")))
            name.chop(2);
        names.append(name);
    }
    return names;
}

namespace {

// The object name, else the class name without its namespace.
QString testObjectName(const QObject *object)
{
    QString name = object->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(object->metaObject()->className());
    // Cuts object names as well as class names: "Core::FindTest" has its last colon at 5 and
    // becomes "FindTest". A name that ends in a colon is kept whole.
    const qsizetype colon = name.lastIndexOf(':');
    if (colon >= 0 && colon < name.size() - 1)
        name = name.mid(colon + 1);
    return name;
}

// A null tag means that none was asked for. With the tag "row1", a match on "testOpen" gives
// "testOpen:row1", the form in which Qt Test selects a single data row.
QStringList matchingFunctions(const QObject *object, const QRegularExpression &pattern, const QString &tag)
{
    QStringList result;
    const QStringList names = testFunctionNames(object->metaObject());
    for (const QString &name : names) {
        if (pattern.match(name).hasMatch())
            result.append(tag.isNull() ? name : name + ':' + tag);
    }
    return result;
}

void printNoMatch(const QString &name, const QObject *plugin)
{
    QString text;
    QTextStream out(&text);
    out << "No test function or class matches \"" << name << "\" in plugin \""
        << plugin->metaObject()->className() << "\".\nAvailable functions:\n";
    const QStringList names = testFunctionNames(plugin->metaObject());
    for (const QString &function : names)
        out << "  " << function << '\n';
    out << '\n';
    // The stream may still hold text in its own buffer, so the string is complete only after this.
    out.flush();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

// Works through the requested runs: creates the plugin's test objects, collects the functions
// wanted for each object, and passes them to Qt Test. A requested name is tried first as a test
// object, then as a function pattern with an optional data tag. Failures are added up over all
// runs and reported once through testsFinished.
void PluginManagerPrivate::runPluginTests()
{
    if (hasError()) {
        qWarning("Errors occurred while loading plugins, skipping test run.");
        for (const PluginSpec *spec : std::as_const(pluginSpecs)) {
            if (spec->hasError() && spec->isEffectivelyEnabled())
                qWarning("%s", qPrintable(spec->id() + QLatin1String(": ") + spec->errorString()));
        }
        // A run that never ran must not look like a passed one.
        QTimer::singleShot(1, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
        // On this path testsFinished is not emitted; the exit code carries the outcome.
        return;
    }

    int failedTests = 0;
    for (const TestSpec &run : testRuns) {
        QObject *plugin = run.pluginSpec->plugin();
        if (!plugin)
            continue;

        // Created for this run only and owned by it, so each way out has to delete them.
        QList<QObject *> testObjects;
        for (const TestObjectFactory &factory : std::as_const(testObjectRegistry()[plugin]))
            testObjects.append(factory());
        // A factory that hands out the same object twice would lead to a double delete at the end
        // of the run. The set holds each pointer once and is therefore used for the deletion here.
        const bool hasDuplicateTestObjects = QSet<QObject *>(testObjects.cbegin(), testObjects.cend()).size()
                                             != testObjects.size();
        SOFT_ASSERT(!hasDuplicateTestObjects, {
            qDeleteAll(QSet<QObject *>(testObjects.cbegin(), testObjects.cend()));
            continue;
        });
        // The plugin is not owned by the test run, so it is taken out of the list before the rest
        // is deleted.
        SOFT_ASSERT(!testObjects.contains(plugin), {
            testObjects.removeAll(plugin);
            qDeleteAll(testObjects);
            continue;
        });

        // Keyed by object, so several requested names that hit the same object end up in one Qt
        // Test call. The hash gives no fixed order between objects.
        QHash<QObject *, QStringList> functions;
        if (run.testFunctionsOrObjects.isEmpty()) {
            functions[plugin] = testFunctionNames(plugin->metaObject());
            for (QObject *object : std::as_const(testObjects))
                functions[object] = testFunctionNames(object->metaObject());
        } else {
            for (const QString &name : run.testFunctionsOrObjects) {
                bool matched = false;
                for (QObject *object : std::as_const(testObjects)) {
                    if (testObjectName(object) == name) {
                        // Assigns instead of appending, as the full list already includes the
                        // functions that earlier names selected.
                        functions[object] = testFunctionNames(object->metaObject());
                        matched = true;
                        break;
                    }
                }
                if (!matched) {
                    // Splits at the first colon, so a tag may contain more of them:
                    // "testOpen:row:1" gives the function "testOpen" and the tag "row:1".
                    const qsizetype colon = name.indexOf(':');
                    const QString function = colon < 0 ? name : name.left(colon);
                    const QString tag = colon < 0 ? QString() : name.mid(colon + 1);
                    // The resulting expression is anchored: "testOpen" does not match
                    // "testOpenFile", but "testOpen*" does.
                    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(function));
                    for (QObject *object : std::as_const(testObjects)) {
                        const QStringList found = matchingFunctions(object, pattern, tag);
                        if (!found.isEmpty()) {
                            functions[object] += found;
                            matched = true;
                        }
                    }
                    const QStringList found = matchingFunctions(plugin, pattern, tag);
                    if (!found.isEmpty()) {
                        functions[plugin] += found;
                        matched = true;
                    }
                }
                if (!matched)
                    printNoMatch(name, plugin);
            }
        }

        for (auto it = functions.begin(); it != functions.end(); ++it) {
            // Without function names Qt Test would run all test slots of the object, so an empty
            // list must not reach it.
            if (it.value().isEmpty())
                continue;
            // Overlapping requests such as "test*" and "testOpen" name a function twice; it should
            // run once.
            it.value().removeDuplicates();
            // Qt Test skips the first argument as the program name. A warning limit of 0 means no
            // limit.
            const QStringList arguments = QStringList{QStringLiteral("arg0"), QStringLiteral("-maxwarnings"),
                                                      QStringLiteral("0")}
                                          + it.value() + QStringList{QStringLiteral("-nocrashhandler")};
            failedTests += QTest::qExec(it.key(), arguments);
        }
        qDeleteAll(testObjects);
    }

    // Emitted from the event loop, after this method has returned; the count is captured by value
    // because the local is gone by then.
    QTimer::singleShot(0, this, [this, failedTests] { emit q->testsFinished(failedTests); });
}

// Checks that a scenario can run, calls it and wakes the threads waiting for scenarioReady. Each
// refusal, and a scenario that returns false, ends in scenarioFinished(1).
void PluginManagerPrivate::startRequestedScenario()
{
    bool started = false;
    if (scenarioRunning) {
        qWarning("Scenario is already running. Can't run scenario recursively.");
    } else if (requestedScenario.isEmpty()) {
        qWarning("Can't run any scenario since no scenario was requested.");
    } else if (!scenarios.contains(requestedScenario)) {
        qWarning("%s", QString(QStringLiteral("Requested scenario \"%1\" was not registered.").arg(requestedScenario))
                           .toLocal8Bit()
                           .constData());
    } else {
        // Set before the call, so that a scenario which tries to start another one meets the
        // recursion warning above.
        scenarioRunning.exchange(true);
        started = scenarios.value(requestedScenario)();
        {
            // Changing the flag under the mutex keeps a waiter from testing it and then missing
            // the wake-up. This happens for a failed start too, so waiters are not left blocked.
            QMutexLocker locker(&scenarioMutex);
            scenarioReady = true;
            scenarioCondition.wakeAll();
        }
        if (started) {
            qInfo("%s", QString(QStringLiteral("Successfully started scenario \"%1\"...").arg(requestedScenario))
                            .toLocal8Bit()
                            .constData());
        }
    }
    // Queued, so receivers are called from the event loop and not from inside this method.
    if (!started)
        QMetaObject::invokeMethod(this, [this] { emit q->scenarioFinished(1); }, Qt::QueuedConnection);
}

} // namespace ExtensionSystem
