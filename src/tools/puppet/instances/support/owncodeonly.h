#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace ZizIdozivez {

// A project comes from anyone, and the render processes follow no binding:
// no QML or script it names may run in them. The engine loads QML, scripts
// and module folders only from Qt's own modules and this program's own
// resources and folders; anything else a design names (a loader's source, a
// QML file beside the project) loads as a missing file would.
void runOnlyOwnCode(QQmlEngine &engine);

} // namespace ZizIdozivez
