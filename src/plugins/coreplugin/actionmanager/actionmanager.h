#pragma once

#include "actioncontainer.h"
#include "command.h"

#include <utils/id.h>

#include <QList>
#include <QObject>

QT_BEGIN_NAMESPACE
class QAction;
class QIcon;
class QString;
QT_END_NAMESPACE

namespace Core {

namespace Internal {
class ActionManagerPrivate;
} // namespace Internal

// The registry of every command and action container, each found by its id.
// One instance, created by the Core plugin; everything else is static.
class ActionManager : public QObject
{
    Q_OBJECT

public:
    explicit ActionManager(QObject *parent = nullptr);
    ~ActionManager() override;

    static ActionManager *instance();

    static ActionContainer *createMenu(Utils::Id id);
    static ActionContainer *createMenuBar(Utils::Id id);
    static ActionContainer *createTouchBar(Utils::Id id, const QIcon &icon, const QString &text);

    // An empty context means "Global Context".
    static Command *registerAction(QAction *action, Utils::Id id, const Context &context = Context(),
                                   bool scriptable = false);
    static void unregisterAction(QAction *action, Utils::Id id);

    static Command *command(Utils::Id id);
    static QList<Command *> commands();
    static ActionContainer *actionContainer(Utils::Id id);

    // Shows the shortcut of every triggered command on screen.
    static void setPresentationModeEnabled(bool enabled);
    static bool isPresentationModeEnabled();

signals:
    void commandListChanged();
    void commandAdded(Utils::Id id);
};

} // namespace Core
