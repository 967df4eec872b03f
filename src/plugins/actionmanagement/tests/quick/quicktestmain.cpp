/*
 * Runs the QML tests of the action-management plugin against the real Core plugin. The fixture's
 * invokable methods are what the tests call: they register commands, show items in quick widgets,
 * open and close menus and read contexts back. Commands, notes and deferred loads write to one
 * shared log, so a test can check their order by taking the log. main() hands the QML engine in,
 * which showInWidget() depends on.
 */
#include <actionmanagement/actionmanagementplugin.h>
#include <actionmanagement/menuregistry.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/icontext.h>
#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <extensionsystem/pluginspec.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <testsupport/treepaths.h>

// The plugins are linked statically, so they have to be imported by name to be registered with Qt.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)

namespace {

// The Core and action-management plugins running on settings of their own;
// commands, quick widgets and the menu registry offered to the tests.
class Fixture : public QObject
{
    Q_OBJECT

public:
    // The widgets go while the plugins still run.
    ~Fixture() override { qDeleteAll(m_widgets); }

    // Registers a global command; shortcuts are portable texts.
    Q_INVOKABLE QObject *registerCommand(const QString &id, const QString &text, const QStringList &shortcuts,
                                         bool checkable)
    {
        // Parented to the fixture, so the action lives as long as the fixture does.
        auto action = new QAction(text, this);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, id] { m_log.append("command " + id); });
        Core::Command *command = Core::ActionManager::registerAction(action, Utils::Id::fromString(id),
                                                                     Core::Context(Utils::Id("Global Context")));
        QList<QKeySequence> keys;
        for (const QString &shortcut : shortcuts)
            keys.append(QKeySequence(shortcut, QKeySequence::PortableText));
        // Both the defaults and the current shortcuts are set, so a command starts with no
        // difference between them.
        command->setDefaultKeySequences(keys);
        command->setKeySequences(keys);
        return action;
    }

    Q_INVOKABLE QString nativeShortcut(const QString &portable) const
    {
        // Turns a portable text such as Ctrl+S into the platform's form, which on macOS uses
        // symbols, so tests can compare it with shortcutText on different platforms.
        return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    }

    Q_INVOKABLE void note(const QString &entry) { m_log.append(entry); }
    // Returns the entries and empties the log, so a check sees what happened since the last one.
    Q_INVOKABLE QStringList takeLog() { return std::exchange(m_log, {}); }

    Q_INVOKABLE bool registryPublished() const { return ActionManagement::MenuRegistry::published(); }
    Q_INVOKABLE QObject *registeredMenu(const QString &id) const
    {
        return ActionManagement::MenuRegistry::published()->menu(id);
    }
    // A deferred load of menus: the script function runs when a lookup needs it.
    Q_INVOKABLE void addPendingLoader(QObject *owner, const QJSValue &load)
    {
        // The log entry comes before the script runs, so a test can count loads and see when they
        // happen relative to its own notes.
        ActionManagement::MenuRegistry::published()->addPendingLoader(owner, [this, load]() mutable {
            m_log.append(QStringLiteral("load"));
            load.call();
        });
    }
    Q_INVOKABLE void popup(const QString &id, QPoint globalPosition) const
    {
        ActionManagement::RegisteredMenu(ActionManagement::MenuRegistry::published(), id).popup(globalPosition);
    }
    Q_INVOKABLE void close(const QString &id) const
    {
        ActionManagement::RegisteredMenu(ActionManagement::MenuRegistry::published(), id).close();
    }

    // A shown quick widget on the test's engine whose root item is made from
    // the given QML text.
    Q_INVOKABLE QObject *showInWidget(const QString &qml)
    {
        auto widget = new QQuickWidget(m_engine, nullptr);
        // Listed before the item is made, so the destructor also deletes the widget when the QML
        // fails to load.
        m_widgets.append(widget);
        widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
        widget->setGeometry(50, 60, 300, 200);
        QQmlComponent component(m_engine);
        component.setData(qml.toUtf8(), QUrl("inline.qml"));
        auto item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Hung into the widget's window by hand, because the item was made from a component and
        // not from the widget's source. This sets the item's window, which ItemContext and the
        // menu mapping use to find the widget.
        item->setParentItem(widget->quickWindow()->contentItem());
        widget->show();
        return item;
    }
    Q_INVOKABLE void moveToWindowOf(QObject *item, QObject *other) const
    {
        auto quickItem = qobject_cast<QQuickItem *>(item);
        auto target = qobject_cast<QQuickItem *>(other);
        // A null target, from an object that is no item, takes the item out of its window.
        if (quickItem)
            quickItem->setParentItem(target);
    }
    Q_INVOKABLE void detach(QObject *item) const
    {
        if (auto quickItem = qobject_cast<QQuickItem *>(item))
            quickItem->setParentItem(nullptr);
    }
    // The context objects that items made in the quick widget of an item.
    Q_INVOKABLE QVariantList contextsOf(QObject *item) const
    {
        QVariantList result;
        auto quickItem = qobject_cast<QQuickItem *>(item);
        for (QQuickWidget *widget : m_widgets) {
            if (!quickItem || widget->quickWindow() != quickItem->window())
                continue;
            // Direct children are enough: ItemContext creates its context object with the widget
            // as parent.
            for (Core::IContext *context : widget->findChildren<Core::IContext *>(Qt::FindDirectChildrenOnly)) {
                QStringList ids;
                for (const Utils::Id id : context->context())
                    ids.append(id.toString());
                result.append(QVariantMap{{"ids", ids}, {"object", QVariant::fromValue<QObject *>(context)}});
            }
        }
        return result;
    }
    Q_INVOKABLE QPoint globalOf(QObject *item, QPointF point) const
    {
        auto quickItem = qobject_cast<QQuickItem *>(item);
        for (QQuickWidget *widget : m_widgets) {
            // Scene coordinates equal widget coordinates here, so the widget can map them to the
            // screen; its quick window is rendered offscreen.
            if (quickItem && widget->quickWindow() == quickItem->window())
                return widget->mapToGlobal(quickItem->mapToScene(point).toPoint());
        }
        return {};
    }

    QQmlEngine *m_engine = nullptr;

private:
    TestSupport::ProgramPlugins m_plugins{TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))};
    QStringList m_log;
    QList<QQuickWidget *> m_widgets;
};

} // namespace

int main(int argc, char **argv)
{
    // Stores the engine in the fixture; showInWidget() needs it for both the widget and the
    // component.
    const auto engine = [](QQmlEngine *engine, Fixture &fixture) { fixture.m_engine = engine; };
    return TestSupport::quickFixtureTestMain<Fixture>(argc, argv, "actionmanagement_quicktests", QUICK_TEST_SOURCE_DIR,
                                                      {.engineAvailable = engine});
}

#include "quicktestmain.moc"
