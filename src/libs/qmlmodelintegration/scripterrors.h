#pragma once

#include <QtGlobal>

#include <exception>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace QmlModelIntegration {

// Makes an engine known, so that a failed write called from its scripts
// can be reported there. The host of the shared engine and every ValueProxy
// register theirs; forgetting is automatic when an engine goes.
void registerEngine(QJSEngine *engine);

// When a known engine is running a script, the error becomes a JavaScript
// error with the exception's text and true is returned; the script sees it
// when the call returns. Otherwise false: the caller rethrows.
bool reportToRunningScript(const std::exception &error);

// As above for a write through `model`, except that a failure the model has
// already told the designer about (its step was taken back and said so) is
// not raised again: true, and the script goes on. A script error would
// only reach the log, as a warning of the panel's file.
bool reportToRunningScript(const std::exception &error, const DesignerCore::ProjectModel &model);

} // namespace QmlModelIntegration
