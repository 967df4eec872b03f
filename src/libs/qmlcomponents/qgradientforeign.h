#pragma once

#include <QGradient>
#include <QtQmlIntegration/qqmlintegration.h>

namespace QmlComponents {

// Qt's gradient enumerations (Type, Spread, CoordinateMode, Preset) as the
// QML namespace QGradient.
namespace QGradientForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(QGradient)
QML_NAMED_ELEMENT(QGradient)
} // namespace QGradientForeign

} // namespace QmlComponents
