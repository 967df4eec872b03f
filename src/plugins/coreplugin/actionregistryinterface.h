#pragma once

#include "actionmanager/command.h"

#include <utils/id.h>

#include <QtPlugin>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

// Lets a plugin that is handed the Core plugin object register actions
// without linking to the action manager.
class ActionRegistryInterface
{
public:
    virtual ~ActionRegistryInterface() = default;

    virtual Core::Command *registerAction(QAction *action, Utils::Id id, const Core::Context &context) = 0;
    virtual Core::Command *command(Utils::Id id) const = 0;
};

Q_DECLARE_INTERFACE(ActionRegistryInterface, "ActionRegistryInterface")
