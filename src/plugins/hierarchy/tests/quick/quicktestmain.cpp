// The hierarchy's QML popups on the program's Core and action-management
// plugins: the tool tip's phases, the move-to sub-menus and both context
// menus opened by id.
#include <actionmanagement/menuregistry.h>
#include <extensionsystem/testsupport/pluginhost.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <testsupport/treepaths.h>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)
Q_IMPORT_QML_PLUGIN(HierarchyQmlModulePlugin)

namespace {

class Fixture : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QObject *registeredMenu(const QString &id) const
    {
        return ActionManagement::MenuRegistry::published()->menu(id);
    }
    Q_INVOKABLE void popup(const QString &id, QPoint globalPosition) const
    {
        ActionManagement::RegisteredMenu(ActionManagement::MenuRegistry::published(), id).popup(globalPosition);
    }
    Q_INVOKABLE void close(const QString &id) const
    {
        ActionManagement::RegisteredMenu(ActionManagement::MenuRegistry::published(), id).close();
    }
    // The top-level window a popup's content lies in.
    Q_INVOKABLE QObject *windowOf(QObject *item) const
    {
        auto *quickItem = qobject_cast<QQuickItem *>(item);
        return quickItem ? quickItem->window() : nullptr;
    }

private:
    TestSupport::ProgramPlugins m_plugins{TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))};
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickFixtureTestMain<Fixture>(argc, argv, "hierarchy_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "quicktestmain.moc"
