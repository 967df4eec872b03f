// The inspector's QML on the real back end over a project file.
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectorimagemodel.h>

#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/hiddennodes.h>
#include <designercore/projectmodel/variantvalue.h>
#include <qmlpuppetcommunication/messages.h>

#include <qmlmodelintegration/scripterrors.h>
#include <utils/theme/theme.h>

#include <testsupport/designtheme.h>
#include <testsupport/fifo.h>
#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QCursor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <testsupport/treepaths.h>

#include <sys/stat.h>

namespace {

using namespace PropertyInspectorTest;

class Setup : public QObject
{
    Q_OBJECT

public:
    Setup() = default;

    Q_INVOKABLE int create(const QString &kind)
    {
        const auto [type, nodeKind] = typeOf(kind);
        return type.isValid() ? m_fixture->make(type, nodeKind).internalId() : 0;
    }

    // An object made and selected in a step that is then taken back, as a
    // write the file refuses is; the render process reports one of its
    // values while the step is open, or late, after the rollback. Returns
    // its id, which the next object is given again.
    Q_INVOKABLE int createTakenBack(const QString &kind, const QString &name, const QVariant &value, bool late)
    {
        const auto [type, nodeKind] = typeOf(kind);
        DesignerCore::ProjectModel &model = m_fixture->model;
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = nodeKind;
        request.placement = Placement::under(NodeId{m_fixture->page});
        ProjectModelTransaction transaction{model, "Create"};
        const ObjectId made = model.createObjects(request);
        const NodeId nodes[] = {made};
        model.replaceSelection(m_fixture->page, nodes);
        const PropertyId property = m_fixture->property(made, name.toStdString());
        if (!late)
            report(property, value);
        transaction.rollback();
        if (late)
            report(property, value);
        return made.internalId();
    }

    // A frame with a rectangle inside; returns the two ids.
    Q_INVOKABLE QVariantList createFrameWithChild()
    {
        const ObjectId frame = m_fixture->make(itemType, 1);
        const ObjectId child = m_fixture->make(rectangleShapeType, 0, frame);
        return {frame.internalId(), child.internalId()};
    }

    // As the canvas and layer menus' Hide and Show write it.
    Q_INVOKABLE void setHidden(const QVariantList &ids, bool hidden)
    {
        std::vector<NodeId> nodes;
        for (const QVariant &id : ids)
            nodes.push_back(NodeId{id.toInt()});
        DesignerCore::setNodesHidden(m_fixture->model, m_fixture->page, nodes, hidden);
    }

    // The page's hidden set as the file holds it.
    Q_INVOKABLE QVariantList hiddenNodes()
    {
        QVariantList ids;
        for (NodeId node : m_fixture->storage().selection(SelectionKind::HiddenNodes, m_fixture->page))
            ids.append(node.internalId());
        return ids;
    }

    Q_INVOKABLE void select(const QVariantList &ids)
    {
        std::vector<NodeId> nodes;
        for (const QVariant &id : ids)
            nodes.push_back(NodeId{id.toInt()});
        ProjectModelTransaction transaction{m_fixture->model, "Select"};
        m_fixture->model.replaceSelection(m_fixture->page, nodes);
    }

    // Another part of the program (an undo, another client) deletes it.
    Q_INVOKABLE void remove(int object)
    {
        const NodeId nodes[] = {NodeId{object}};
        ProjectModelTransaction transaction{m_fixture->model, "Remove"};
        m_fixture->model.removeNodes(nodes);
    }

    Q_INVOKABLE QStringList history()
    {
        QStringList rows;
        for (const std::string &row : m_fixture->history())
            rows.append(QString::fromStdString(row).section(' ', 1));
        return rows;
    }

    Q_INVOKABLE QVariant stored(int object, const QString &name)
    {
        const PropertyValue value = m_fixture->value(ObjectId{object}, name.toStdString());
        if (std::holds_alternative<std::monostate>(value))
            return {};
        return puppetValueToVariant(toPuppetValue(viewOf(value)));
    }

    Q_INVOKABLE void write(int object, const QString &name, const QVariant &value)
    {
        ProjectModelTransaction transaction{m_fixture->model, "Write"};
        m_fixture->model.writeProperty(m_fixture->property(ObjectId{object}, name.toStdString()), value);
    }

    // What the render process reports of a live instance, taken the
    // program's own way: into the project's cache, then announced. Without
    // a report an unset property reads as its type's default.
    Q_INVOKABLE void reportInstanceValue(int object, const QString &name, const QVariant &value)
    {
        report(m_fixture->property(ObjectId{object}, name.toStdString()), value);
    }

    // The property bound to another one: it holds no plain value then.
    Q_INVOKABLE void bind(int object, const QString &name, int source, const QString &sourceName)
    {
        ProjectModelTransaction transaction{m_fixture->model, "Bind"};
        m_fixture->model.setProperty(m_fixture->property(ObjectId{object}, name.toStdString()),
                                     PropertyValue{m_fixture->property(ObjectId{source}, sourceName.toStdString())});
    }

    // Every write to the project file fails while it is read-only.
    Q_INVOKABLE void setReadOnly(bool readOnly)
    {
        m_fixture->execute({readOnly ? "PRAGMA query_only=1" : "PRAGMA query_only=0"});
    }

    // The image model's file chooser shows nothing: it signals and comes
    // back as cancelled.
    Q_INVOKABLE void cancelFileChoosing()
    {
        m_fixture->backend.imageModel()->setFileChooser([this](QWidget *, const QString &) {
            emit fileChooserShown();
            return QStringList{};
        });
    }

    // Moves the real pointer (under Xvfb) and waits until the server has it there.
    Q_INVOKABLE bool movePointer(int x, int y)
    {
        const QPoint position(x, y);
        QCursor::setPos(position);
        return QTest::qWaitFor([&] { return QCursor::pos() == position; }, 10000);
    }

    Q_INVOKABLE void undo()
    {
        m_fixture->model.undo();
    }

    Q_INVOKABLE void redo()
    {
        m_fixture->model.redo();
    }

    // The address of a FIFO no one writes: a reader opening it waits, until
    // its stand-in lets it go after a minute.
    Q_INVOKABLE QString fifoAddress()
    {
        const QString path = m_folder.filePath(QStringLiteral("pipe%1").arg(m_fifos.size() + 1));
        m_fifos.push_back(std::make_unique<TestSupport::FifoStandIn>(QFile::encodeName(path).toStdString()));
        return m_fifos.back()->created() ? QUrl::fromLocalFile(path).toString() : QString();
    }

    // Whether something opened one of the FIFOs and waited on it.
    Q_INVOKABLE bool fifoWaited()
    {
        bool waited = false;
        for (const auto &fifo : m_fifos)
            waited = fifo->done() || waited;
        return waited;
    }

    // Where tools/screenshot propertyinspector wants its pictures; empty in CI.
    Q_INVOKABLE QString screenshotDir() const { return qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); }

signals:
    void fileChooserShown();

public slots:
    void applicationAvailable()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        m_fixture = std::make_unique<Fixture>();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlModelIntegration::registerEngine(engine);
        engine->rootContext()->setContextProperty("inspectorSetup", this);
        engine->setProperty("propertyInspectorBackend", QVariant::fromValue(&m_fixture->backend));
    }

    void cleanupTestCase() { m_fixture.reset(); }

private:
    struct Fixture : InspectorTest
    {
        using InspectorTest::backend;
        using InspectorTest::execute;
        using InspectorTest::resources;
        using InspectorTest::storage;
        using InspectorTest::history;
        using InspectorTest::model;
        using InspectorTest::page;
        using InspectorTest::property;
        using InspectorTest::value;
        ObjectId make(TypeId type, std::uint32_t kind = 0, NodeId parent = {}) { return create(type, kind, parent); }
        void TestBody() override {}
    };

    void report(PropertyId property, const QVariant &value)
    {
        QmlPuppetCommunication::ValuesChanged message;
        message.values.push_back(
            {property.internalId(),
             toPuppetValue(viewOf(propertyValueFromVariant(property, value, m_fixture->storage())))});
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&m_fixture->resources->cacheStorage());
        answers.setModel(&m_fixture->model);
        answers.valuesChanged(message);
        answers.setStore(nullptr);
    }

    static std::pair<TypeId, std::uint32_t> typeOf(const QString &kind)
    {
        if (kind == "rectangle")
            return {rectangleShapeType, 0};
        if (kind == "ellipse")
            return {ellipseShapeType, 0};
        if (kind == "star")
            return {starShapeType, 0};
        if (kind == "textInput")
            return {textInputType, 0};
        if (kind == "text")
            return {textType, 0};
        if (kind == "image")
            return {imageType, 0};
        if (kind == "frame")
            return {itemType, 1};
        if (kind == "component")
            return {itemType, 3};
        return {};
    }

    std::unique_ptr<Fixture> m_fixture;
    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<TestSupport::FifoStandIn>> m_fifos;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "propertyinspector_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "inspectorquicktests.moc"
