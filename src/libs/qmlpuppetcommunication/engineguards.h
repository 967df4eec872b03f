#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace QmlPuppetCommunication {

// A project comes from anyone, and what it names reaches Qt Quick in the
// render processes and in the Preview. Each guard lives as long as the
// engine it is given.

// Nothing in a project may make us reach out (a remote picture would tell
// its author when and where it is opened): the engine's managers refuse
// every request that leaves the machine; local files and resources load as
// before.
void restrictToLocalFiles(QQmlEngine &engine);

// No QML or script a project names may run, neither in the render
// processes, which follow no binding, nor in the Preview, which runs the
// design as the program exports it. The engine loads QML, scripts and
// module folders only from Qt's own modules, this program's own resources
// and the folders it imports from when this is called (the Preview's export
// among them); anything else a design names (a loader's source, a QML file
// beside the project) loads as a missing file would. No worker's script nor
// shader is read from a file in the process from then on, whichever engine
// asks.
void runOnlyOwnCode(QQmlEngine &engine);

} // namespace QmlPuppetCommunication
