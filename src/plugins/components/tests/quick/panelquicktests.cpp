// The components panel's QML on the real back end and model over a project
// holding five components, one of them on its own page.
#include <systemstorage/builtinids.h>
#include <testsupport/designtheme.h>
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <components/componentsbackend.h>
#include <components/componentsmodel.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <testsupport/treepaths.h>

// Static plugins are linked in and registered through these macros; without them the plugin host
// and the QML engine would not find them.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)

namespace {

using namespace DesignerCore;

// The panel's back end and model over five components on the page "Home",
// with the program's plugins (the context menu's item needs the action
// manager of Core).
class Fixture : public QObject
{
    Q_OBJECT

public:
    // The members are initialised before this body runs, so the program's plugins are already up
    // when the panel is built.
    Fixture()
    {
        DesignerCore::registerIdMetaTypes();
        m_panel = std::make_unique<Panel>();
    }

    // Puts on the test's engine the same provider and property that the plugin puts on its
    // widget's engine. Both must be there before the panel's QML loads. The engine owns the
    // provider, while the back end stays with m_panel.
    void showIn(QQmlEngine *engine)
    {
        engine->addImageProvider("components", new Components::ComponentPreviewProvider);
        engine->setProperty("_componentsBackend", QVariant::fromValue(&m_panel->backend));
    }

    // The component the context menu would act on.
    Q_INVOKABLE int menuComponent() const { return m_panel->goTo.menuComponent.internalId(); }
    // Rows count within the section, which is the model's top-level row 0.
    Q_INVOKABLE int componentIdAt(int row) const
    {
        const auto &model = m_panel->components;
        return model.index(row, 0, model.index(0, 0)).data(Components::ComponentsModel::ComponentIdRole).toInt();
    }
    // Popups are no visual children, so QML tests cannot walk to them.
    Q_INVOKABLE QObject *menuOf(QObject *view) const { return view->findChild<QObject *>("componentMenu"); }
    Q_INVOKABLE QStringList menuActionIds(QObject *view) const
    {
        QStringList texts;
        if (QObject *menu = menuOf(view)) {
            for (QObject *item : menu->findChildren<QObject *>()) {
                // QML gives its types generated class names such as CommandMenuItem_QMLTYPE_12, so
                // only the start of the name is compared.
                if (QByteArray(item->metaObject()->className()).startsWith("CommandMenuItem"))
                    texts << item->property("actionId").toString();
            }
        }
        return texts;
    }
    Q_INVOKABLE void addComponentNamed(const QString &name)
    {
        ProjectModelTransaction transaction{m_panel->model, "Named"};
        m_panel->component(m_panel->home, name.toStdString());
    }
    Q_INVOKABLE void addComponents(int count)
    {
        // One transaction spans the loop, so the list is brought up to date once, at the commit. A
        // count of 3 adds "Extra 0" to "Extra 2"; 0 adds nothing.
        ProjectModelTransaction transaction{m_panel->model, "More"};
        for (int i = 0; i < count; ++i)
            m_panel->component(m_panel->home, "Extra " + std::to_string(i));
    }

private:
    // Borrows the project that the test fixture ModelTest sets up, without being run as a test
    // itself. The using declaration below makes its model reachable for the Fixture.
    struct Panel : ProjectModelTest::ModelTest
    {
        Panel()
        {
            // Added before the components are made, so that the commit at the end of this
            // constructor fills the list.
            model.addObserver(&observer);
            ProjectModelTransaction transaction{model, "Components"};
            home = model.createPage(PageCreationRequest{NodeId{}, false, {}, "Home"});
            for (const char *name : {"Button", "Card", "Slider", "Toggle", "A very long component name that is cut"})
                component(home, name);
        }
        // Runs before the members are destroyed, so the project model never holds a dangling
        // observer.
        ~Panel() override { model.removeObserver(&observer); }

        using ProjectModelTest::ModelTest::model;

        ComponentId component(NodeId page, const std::string &name)
        {
            ObjectCreationRequest request;
            request.typeId = BuiltinIds::Type::Item;
            request.placement = Placement::under(page);
            request.displayName = name;
            return model.createComponent(request);
        }
        // Pure virtual in GoogleTest's Test class; without this override a Panel could not be
        // created.
        void TestBody() override {}

        PageId home;
        // The order matters from here on: the observer and the back end take the addresses of
        // members declared above them.
        Components::ComponentsModel components{&model};
        Components::ComponentsModelObserver observer{&components};
        Components::GoToMainComponentAction goTo{&model};
        Components::ComponentsBackend backend{&components, &goTo};
    };

    TestSupport::ProgramPlugins m_plugins{
        TestSupport::ProgramPlugins::underTheDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)))};
    // Declared after m_plugins and so destroyed before it: the panel goes while the plugins are
    // still loaded.
    std::unique_ptr<Panel> m_panel;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickFixtureTestMain<Fixture>(
        argc, argv, "components_panel_quicktests", QUICK_TEST_SOURCE_DIR,
        {.engineAvailable = [](QQmlEngine *engine, Fixture &fixture) { fixture.showIn(engine); }, .screenshotDir = true});
}

#include "panelquicktests.moc"
