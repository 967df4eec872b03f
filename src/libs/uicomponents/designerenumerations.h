#pragma once

#include <QObject>

namespace UIComponents {

// Carrier of enumerations for QML; never created.
class DesignerEnumerations : public QObject
{
    Q_OBJECT
};

} // namespace UIComponents
