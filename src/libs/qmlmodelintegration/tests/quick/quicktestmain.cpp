/*
 * Runs the QML tests of the module against a real project in a temporary directory. The setup
 * object builds one fixture when the application is there and hands it to each engine as the
 * context property "fixture", so QML can look at the database, write past the handles, report
 * instance values and switch a marking translator. The fixture and its project are shared by
 * whatever runs in this process, so changes made by one test remain for the next.
 */
#include <qmlmodelintegration/projectobjectvalue.h>
#include <qmlmodelintegration/propertysetvalue.h>
#include <qmlmodelintegration/scripterrors.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitereadstatement.h>
#include <systemstorage/builtinids.h>

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtQuickTest>

#include <memory>
#include <testsupport/quicktestsetup.h>

using namespace Qt::StringLiterals;

namespace {

using namespace DesignerCore;

// Marks every text of EnumerationModels, so that a retranslation shows.
class MarkingTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no answer, so other contexts keep their
    // text. In the EnumerationModels context "Left" would become "<Left>".
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArrayView(context) == "EnumerationModels")
            return u"<"_s + QString::fromUtf8(sourceText) + u">"_s;
        return {};
    }
    // The base class counts as empty until a file is loaded, and installTranslator() sends no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }
};

// A real project on a file with a model over it: a page with an item and a
// text; the model's writes and reads are offered to the tests.
class Fixture : public QObject
{
    Q_OBJECT

public:
    // The order matters: SQLite is initialized before the database is opened, and the storage
    // exists before the model is attached to it.
    Fixture()
    {
        Sqlite::LibraryInitializer::initialize();
        DesignerCore::registerIdMetaTypes();
        m_resources = std::make_unique<ProjectResources>(
            m_directory.filePath(u"Fixture.orvex"_s).toStdString(), &m_observers, nullptr, ProjectActivationContext{});
        // The model got the address of this pointer while it was still null; it is filled before
        // the attach.
        m_current = &m_resources->storage();
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
        // Declared outside the block so that the page's transaction has ended before
        // createObject() opens its own.
        PageId page;
        {
            ProjectModelTransaction transaction{m_model, "Create page"};
            page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        }
        m_item = createObject(page, BuiltinIds::Type::Item, "Box");
        m_text = createObject(page, BuiltinIds::Type::Text, "Caption");
    }

    // m_resources is declared after m_model and so destroyed before it; the model has to let go of
    // the storages while they still exist.
    ~Fixture() override { m_model.detachProject(); }

    void setEngine(QQmlEngine *engine) { m_engine = engine; }

    Q_INVOKABLE QmlModelIntegration::ProjectObjectValue item() { return m_model.projectObjectValue(m_item); }
    Q_INVOKABLE QmlModelIntegration::ProjectObjectValue text() { return m_model.projectObjectValue(m_text); }

    // What the database holds for the item's width; undefined when nothing.
    Q_INVOKABLE QVariant storedWidth() const
    {
        // The value is a variant; another alternative than a real number also gives undefined.
        const PropertyValue value = m_model.propertyValue(widthOfItem());
        if (const double *number = std::get_if<double>(&value))
            return *number;
        return {};
    }

    Q_INVOKABLE int historyCount() const
    {
        // The lock covers both preparing and running the statement.
        Sqlite::DatabaseLockGuard lock{m_resources->projectDatabase()};
        Sqlite::ReadStatement<1> statement("SELECT count(*) FROM history", m_resources->projectDatabase());
        return statement.value<int>();
    }

    Q_INVOKABLE void undo() { m_model.undo(); }

    // Writes as another panel would, past every handle.
    Q_INVOKABLE void writeWidth(double width)
    {
        // The transaction spans the rest of the function, so the write happens inside it.
        ProjectModelTransaction transaction{m_model, "Other writer"};
        m_model.writeProperty(widthOfItem(), QVariant(width));
    }

    Q_INVOKABLE void resetWidth()
    {
        ProjectModelTransaction transaction{m_model, "Other writer"};
        m_model.resetProperty(widthOfItem());
    }

    // Only tells the model what an instance shows. Unlike the writers around it, it opens no
    // transaction.
    Q_INVOKABLE void reportInstanceWidth(double width)
    {
        m_model.instanceValueChanged(widthOfItem(), QmlPuppetCommunication::PropertyValue{width});
    }

    Q_INVOKABLE void writeVerticalAlignment(QmlModelIntegration::QmlEnumerations::Enumerator enumerator)
    {
        ProjectModelTransaction transaction{m_model, "Other writer"};
        const PropertyId alignment(m_text, m_resources->storage().propertyDeclarationId(BuiltinIds::Type::Text, "verticalAlignment"));
        // The property holds packed enumerator ids, not key numbers, so the key is translated
        // before it is written.
        m_model.writeProperty(alignment, QVariant::fromValue(QmlModelIntegration::enumerationEntry(enumerator)));
    }

    // What the database holds for the text's vertical alignment; Invalid
    // when it holds no enumerator.
    Q_INVOKABLE int storedVerticalAlignment() const
    {
        const PropertyId alignment(m_text, m_resources->storage().propertyDeclarationId(BuiltinIds::Type::Text, "verticalAlignment"));
        const PropertyValue value = m_model.propertyValue(alignment);
        // The way back: the stored id is mapped to its key, and both returns give the key as a
        // number that QML can compare.
        if (const auto *entry = std::get_if<EnumeratorId>(&value))
            return static_cast<int>(QmlModelIntegration::enumeratorForEntry(*entry));
        return static_cast<int>(QmlModelIntegration::QmlEnumerations::Enumerator::Invalid);
    }

    Q_INVOKABLE void rename(const QString &name)
    {
        ProjectModelTransaction transaction{m_model, "Rename"};
        m_model.setDisplayName(m_item, name.toStdString());
    }

    Q_INVOKABLE bool removes(const QmlModelIntegration::PropertySetValue &set) const { return set.removes(); }
    Q_INVOKABLE QVariant valueOf(const QmlModelIntegration::PropertySetValue &set) const
    {
        // Unwraps the script value into a plain variant.
        return set.value().toVariant();
    }

    Q_INVOKABLE void translate(bool on)
    {
        if (on)
            QCoreApplication::installTranslator(&m_translator);
        else
            QCoreApplication::removeTranslator(&m_translator);
        // Installing or removing a translator does not by itself refresh the texts in QML;
        // retranslate() evaluates the bindings that use translated strings again. The engine is
        // null until setEngine() was called.
        if (m_engine)
            m_engine->retranslate();
    }

private:
    ObjectId createObject(PageId page, TypeId type, std::string_view name)
    {
        ProjectModelTransaction transaction{m_model, "Create object"};
        ObjectCreationRequest request;
        request.typeId = type;
        request.placement = Placement::under(page);
        request.displayName = Utils::ShortString(name);
        return m_model.createObjects(request);
    }

    PropertyId widthOfItem() const
    {
        return PropertyId(m_item, m_resources->storage().propertyDeclarationId(BuiltinIds::Type::Item, "width"));
    }

    // Declared first and so destroyed last, after the project file inside it has been let go.
    QTemporaryDir m_directory;
    // The observers and m_current must come before m_model, whose initializer takes their
    // addresses.
    ProjectModelObservers m_observers;
    ProjectStorageInterface *m_current = nullptr;
    ProjectModel m_model{&m_current, &m_observers, nullptr, nullptr};
    std::unique_ptr<ProjectResources> m_resources;
    ObjectId m_item;
    ObjectId m_text;
    MarkingTranslator m_translator;
    QQmlEngine *m_engine = nullptr;
};

// Its slots are the hooks of Qt Quick Test: the application comes first, then the engine, and the
// cleanup at the end. The fixture is made in the first hook because the second already uses it.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { m_fixture = std::make_unique<Fixture>(); }

    // Runs before the test document is loaded, so "fixture" is known to its bindings from the
    // start. With a further engine, translate() works on the latest one.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_fixture->setEngine(engine);
        QmlModelIntegration::registerEngine(engine);
        engine->rootContext()->setContextProperty(u"fixture"_s, m_fixture.get());
    }

    // A test may end with the translator still installed; removing one that is not installed
    // changes nothing.
    void cleanupTestCase() { m_fixture->translate(false); }

private:
    std::unique_ptr<Fixture> m_fixture;
};

} // namespace

// QUICK_TEST_SOURCE_DIR has to come from the build; it names the directory of the QML tests.
int main(int argc, char **argv)
{
    return TestSupport::quickSetupTestMain<Setup>(argc, argv, "qmlmodelintegration_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "quicktestmain.moc"
