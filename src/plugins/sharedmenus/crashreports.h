#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace SharedMenus {

// What the crash-report menu asks of the program.
class CrashReports : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool testActionsAvailable READ testActionsAvailable CONSTANT)

public:
    explicit CrashReports(QObject *parent = nullptr);

    Q_INVOKABLE void refresh();
    bool available() const { return true; }
    bool testActionsAvailable() const;
};

} // namespace SharedMenus
