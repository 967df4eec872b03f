// Previews through a real project, the panel's reader and the image
// provider on a QML engine.
#include "assetstesthelpers.h"

#include <assets/assetpreviews.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <testsupport/quicktestsetup.h>

namespace {

// Holds the preview sources that the QML tests read. applicationAvailable() must run first: it
// fills the project and the strings, and qmlEngineAvailable() then builds the reader on that
// project and publishes this object as "previews".
class Setup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString landscape MEMBER m_landscape CONSTANT)
    Q_PROPERTY(QString twin MEMBER m_twin CONSTANT)
    Q_PROPERTY(QString shortForm MEMBER m_shortForm CONSTANT)
    Q_PROPERTY(QString svg MEMBER m_svg CONSTANT)
    Q_PROPERTY(QString pngBomb MEMBER m_pngBomb CONSTANT)
    Q_PROPERTY(QString svgBomb MEMBER m_svgBomb CONSTANT)
    Q_PROPERTY(QString gif MEMBER m_gif CONSTANT)

public:
    Setup() = default;

    Q_INVOKABLE void setAttached(bool attached) { m_reader->setAttached(attached); }

public slots:
    void applicationAvailable()
    {
        DesignerCore::registerIdMetaTypes();
        m_fixture = std::make_unique<Fixture>();
        auto &model = m_fixture->model;
        DesignerCore::ProjectModelTransaction transaction{model, "Add"};
        const QByteArray landscape = AssetsTest::imageBytes("PNG", {400, 200});
        auto add = [&](std::string_view name, const QByteArray &bytes, std::string_view subtype) {
            const DesignerCore::AssetId id = model.addAsset({"image", subtype, AssetsTest::bytesOf(bytes), name});
            // The source is made from the content id, not the asset id; landscape and twin hold
            // the same bytes under two names.
            return Assets::assetPreviewSource(*model.projectStorage(),
                                              model.projectStorage()->fetchAsset(id)->contentId);
        };
        m_landscape = add("landscape", landscape, "png");
        m_twin = add("twin", landscape, "png");
        // Keeps only the part after the last slash, so a source ending in a/b is shortened to b.
        m_shortForm = "image://assets/" + m_landscape.section('/', -1);
        m_svg = add("icon", AssetsTest::svgBytes(40, 20), "svg+xml");
        // Stored directly, past the import's checks.
        m_pngBomb = add("bomb", AssetsTest::pngBomb(), "png");
        // A million by a million pixels is 10^12, far past imageAllocationLimitMB at 4 bytes each,
        // though the file itself is a short text.
        m_svgBomb = add("svg bomb", AssetsTest::svgBytes(1000000, 1000000), "svg+xml");
        m_gif = add("gif", AssetsTest::imageBytes("GIF", {10, 10}), "gif");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // A reader apart from the back end's own, so setAttached() called from QML switches this
        // one alone.
        m_reader = std::make_unique<Assets::AssetsContentReader>(&m_fixture->model);
        m_reader->setAttached(true);
        // The engine takes ownership of the provider but not of the reader, which stays with this
        // object.
        engine->addImageProvider("assets", new Assets::AssetsImageProvider(m_reader.get()));
        engine->rootContext()->setContextProperty("previews", this);
        engine->setProperty("_assetsBackend", QVariant::fromValue(&m_fixture->backend));
    }

    void cleanupTestCase() { m_fixture.reset(); }

private:
    // The base is a googletest fixture whose TestBody() is pure virtual; overriding it allows an
    // instance outside a test, and the using lines open the protected members to Setup.
    struct Fixture : AssetsTest::AssetsFixture
    {
        using AssetsTest::AssetsFixture::backend;
        using AssetsTest::AssetsFixture::model;
        void TestBody() override {}
    };

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<Assets::AssetsContentReader> m_reader;
    QString m_landscape;
    QString m_twin;
    QString m_shortForm;
    QString m_svg;
    QString m_pngBomb;
    QString m_svgBomb;
    QString m_gif;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickSetupTestMain<Setup>(argc, argv, "assets_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "assetsquicktests.moc"
