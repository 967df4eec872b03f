#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace Utils {

// A plain object whose destruction marks the moment when objects tied to it
// (as children or through its destroyed() signal) must go away: before the
// plugins are torn down. Main thread only.
QObject *shutdownGuard();
void triggerShutdownGuard();

} // namespace Utils
