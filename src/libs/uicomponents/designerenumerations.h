#pragma once

#include <QObject>

namespace UIComponents {

// Carrier of enumerations for QML; never created. A gadget, so that QML
// accepts its lower-case type name.
class DesignerEnumerations
{
    Q_GADGET
};

} // namespace UIComponents
