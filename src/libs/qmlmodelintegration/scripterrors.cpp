/*
 * Keeps one list of weakly held engines and turns a C++ exception into a JavaScript error in the
 * first listed engine that has a script frame on its stack.
 */
#include "scripterrors.h"

#include <designercore/projectmodel/projectmodel.h>

#include <QJSEngine>
#include <QList>
#include <QPointer>
#include <QString>

#include <private/qv4engine_p.h>

namespace QmlModelIntegration {

namespace {

QList<QPointer<QJSEngine>> &engines()
{
    // Built on the first call, then shared by registration and reporting.
    static QList<QPointer<QJSEngine>> engines;
    return engines;
}

bool isRunningScript(const QJSEngine &engine)
{
    // A JavaScript call into C++ leaves its frame on the engine's stack.
    const QV4::EngineBase *base = engine.handle();
    return base && base->currentStackFrame;
}

} // namespace

void registerEngine(QJSEngine *engine)
{
    if (!engine)
        return;
    QList<QPointer<QJSEngine>> &known = engines();
    // Pointers to destroyed engines have become null; they are dropped before the duplicate check.
    known.removeIf([](const QPointer<QJSEngine> &each) { return each.isNull(); });
    if (!known.contains(engine))
        known.push_back(engine);
}

bool reportToRunningScript(const std::exception &error)
{
    for (const QPointer<QJSEngine> &engine : engines()) {
        if (engine && isRunningScript(*engine)) {
            engine->throwError(QString::fromUtf8(error.what()));
            return true;
        }
    }
    return false;
}

bool reportToRunningScript(const std::exception &error, const DesignerCore::ProjectModel &model)
{
    // The model is asked first, so short-circuiting keeps a failure it already reported from being
    // thrown.
    return model.saveFailureWasReported(error) || reportToRunningScript(error);
}

} // namespace QmlModelIntegration
