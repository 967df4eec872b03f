// Paste of what any program put on the clipboard under the project objects'
// MIME types, over a real project file. An input is one byte of choices (bit
// 0: the frame is selected, so the paste goes into it), four bytes of the
// objects record's length (little endian), the objects record, and the
// references record in the rest; with no rest the clipboard holds no
// references, as from a program that gives none.
//
// After each paste the file passes its integrity and foreign key checks,
// every stored value reads as its kind and keeps to the range a paste is
// checked against, the render processes, told the paste, hold the scene the
// file now gives them, and the project opens again; a paste the command refuses
// leaves the layers, assets and undo history as they were.

#include <assets/assetimport.h>
#include <commonprojectmodelactions/clipboardrecord.h>
#include <commonprojectmodelactions/modelactions.h>

#include <designercore/fuzz/projectfilefuzzing.h>
#include <designercore/model/valueranges.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>

#include <fuzz/fuzzsupport.h>
#include <testsupport/imagebytes.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <format>
#include <string>
#include <vector>

namespace {

namespace DC = DesignerCore;
using namespace CommonProjectModelActions;

using ProjectFileFuzzing::fail;
using ProjectFileFuzzing::Session;

class NoListener : public SelectionStateListener
{
public:
    void setSelectionActionsEnabled(bool) override {}
    void hideStateChanged() override {}
    void lockStateChanged() override {}
};

struct Fixture
{
    const std::string start = FuzzSupport::temporaryDirectory().filePath("Start.orvex").toStdString();
    const std::string path = FuzzSupport::temporaryDirectory().filePath("Project.orvex").toStdString();
    DC::NodeId page;
    DC::NodeId frame;
    std::vector<DC::NodeId> objects;
};

QByteArray pngOf(Qt::GlobalColor color)
{
    return TestSupport::imageFileBytes(QSize(4, 3), color);
}

DC::ObjectId create(DC::ProjectModel &model, DC::TypeId type, DC::NodeId parent, std::uint32_t kind,
                    DC::PropertyAssignments properties = {})
{
    DC::ObjectCreationRequest request;
    request.typeId = type;
    request.kind = kind;
    request.placement = DC::Placement::under(parent);
    request.properties = std::move(properties);
    return model.createObjects(request);
}

// The starting project: a page holding a frame with a rectangle and a text
// in it, a rectangle beside the frame and an image layer of an asset, whose
// copy brings the asset's bytes along in the references.
void makeStart(Fixture &f)
{
    Session session(f.start);
    DC::ProjectModel &model = session.model;
    DC::ProjectModelTransaction transaction{model, "Set up"};
    f.page = model.createPage(DC::PageCreationRequest{DC::NodeId{}, false, "Home", {}});
    model.activateAndSelectPage(f.page);
    namespace Property = BuiltinIds::Property;
    f.frame = create(model, BuiltinIds::Type::Item, f.page, 1, {{Property::Item::width, 200.0}, {Property::Item::height, 100.0}});
    const DC::ObjectId inner = create(model, BuiltinIds::Type::Rectangle, f.frame, 0, {{Property::Item::x, 12.5}});
    const DC::ObjectId label = create(model, BuiltinIds::Type::Text, f.frame, 0);
    const DC::ObjectId loose = create(model, BuiltinIds::Type::Rectangle, f.page, 0, {{Property::Item::width, 40.0}});
    auto decoded = Assets::decodeImage(pngOf(Qt::red), "Dot");
    if (!std::holds_alternative<Assets::ImportedFile>(decoded))
        fail("the starting project's image does not decode", "Dot");
    Assets::ImportFiles files;
    files.files.push_back(std::move(std::get<Assets::ImportedFile>(decoded)));
    const auto stored = Assets::storeImportedAssets(model, Assets::ImportResult{std::move(files)});
    const DC::ObjectId image = create(model, BuiltinIds::Type::Image, f.page, 0,
                                      {{Property::ImageBase::source, stored.at(0).assetId}});
    transaction.commit("Set up");
    f.objects = {f.frame, DC::NodeId{inner.internalId()}, DC::NodeId{label.internalId()}, DC::NodeId{loose.internalId()},
                 DC::NodeId{image.internalId()}};
}

Fixture &fixture()
{
    static bool platform = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void) platform;
    FuzzSupport::application<QApplication>("fuzz_paste");
    static Fixture fixture;
    if (fixture.objects.empty()) {
        FuzzSupport::silenceMessages();
        Sqlite::LibraryInitializer::initialize();
        makeStart(fixture);
    }
    return fixture;
}

void checkFile(Session &session, const std::string &input)
{
    ProjectFileFuzzing::checkIntegrity(session, input);
    ProjectFileFuzzing::checkRenderedScene(session, input);
    ProjectFileFuzzing::forEachStoredValue(session, input, [&](std::uint32_t declaration, const std::string &name,
                                                               const DC::PropertyValue &stored) {
        if (const auto refusal = DC::keptValueRefusal(DC::PropertyDeclarationId::create(declaration), name,
                                                      DC::viewOf(stored), false)) {
            fail("a stored value is one a paste refuses", input + "\n" + *refusal);
        }
    });
}

// What a paste adds to: the layers, the assets and the undo history.
std::string contents(Session &session)
{
    std::string text;
    session.rows("SELECT (SELECT count(*) FROM nodes), (SELECT count(*) FROM asset), (SELECT count(*) FROM history)",
                 [&](Sqlite::ValueView nodes, Sqlite::ValueView assets, Sqlite::ValueView history) {
                     text = std::format("{} {} {}", nodes.toInteger(), assets.toInteger(), history.toInteger());
                 });
    return text;
}

std::string describe(const QByteArray &objects, const QByteArray &references)
{
    return std::format("objects {} bytes, references {} bytes", objects.size(), references.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 5)
        return 0;
    Fixture &f = fixture();
    const bool intoFrame = data[0] & 1;
    std::uint32_t length = 0;
    std::memcpy(&length, data + 1, sizeof length);
    const QByteArray rest = FuzzSupport::bytesOf(data + 5, size - 5);
    const QByteArray objects = rest.left(qsizetype(std::min<std::size_t>(length, std::size_t(rest.size()))));
    const QByteArray references = rest.mid(objects.size());
    const std::string input = describe(objects, references);

    ProjectFileFuzzing::restore(f.start, f.path);

    {
        Session session(f.path);
        NoListener listener;
        SelectionState state(session.model, listener);
        state.setScope(f.page);
        if (intoFrame) {
            const DC::NodeId selected[] = {f.frame};
            state.setSelection(selected, false);
        }
        PasteAction paste(session.model, state);
        QMimeData clipboard;
        clipboard.setData(QString::fromLatin1(projectObjectsMimeType()), objects);
        if (!references.isEmpty())
            clipboard.setData(QString::fromLatin1(projectReferencesMimeType()), references);
        const std::string before = contents(session);
        try {
            paste.pasteObjects(clipboard);
        } catch (const std::exception &) {
            // Refused: the command tells the designer why, and nothing is
            // written.
            if (contents(session) != before)
                fail("a refused paste changed the project", input);
        }
        checkFile(session, input);
    }

    try {
        Session reopened(f.path);
        checkFile(reopened, input);
    } catch (const std::exception &error) {
        fail("the project does not open again after the paste", input + "\n" + error.what());
    }
    return 0;
}

// What a copy of the starting project's objects puts on the clipboard, each
// alone and all together, with and without the references and as if copied
// in another project, and damaged copies of the whole.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    Fixture &f = fixture();
    Session session(f.start);
    NoListener listener;
    SelectionState state(session.model, listener);
    state.setScope(f.page);
    CopyAction copy(session.model, state);
    const auto seed = [&](const QString &name, std::span<const DC::NodeId> nodes, bool intoFrame) {
        state.setSelection(nodes, false);
        copy.copy();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            fail("the copy put nothing on the clipboard", name.toStdString());
        const QByteArray objects = data->data(QString::fromLatin1(projectObjectsMimeType()));
        const QByteArray references = data->data(QString::fromLatin1(projectReferencesMimeType()));
        const auto input = [&](bool withReferences) {
            QByteArray bytes(1, char(intoFrame ? 1 : 0));
            const std::uint32_t length = std::uint32_t(objects.size());
            bytes.append(reinterpret_cast<const char *>(&length), sizeof length);
            bytes.append(objects);
            if (withReferences)
                bytes.append(references);
            return bytes;
        };
        FuzzSupport::writeSeed(directory, name, input(true));
        FuzzSupport::writeSeed(directory, name + QStringLiteral("-no-references"), input(false));
        // As copied in another project whose image differs: the paste brings
        // the asset in.
        ClipboardReferences elsewhere = decodeClipboardReferences(references);
        elsewhere.source = "another project";
        for (ClipboardAsset &asset : elsewhere.assets)
            asset.content = pngOf(Qt::blue);
        QByteArray fromElsewhere = input(false);
        fromElsewhere.append(encodeClipboardReferences(elsewhere));
        FuzzSupport::writeSeed(directory, name + QStringLiteral("-from-another-project"), fromElsewhere);
        return input(true);
    };
    const char *names[] = {"frame", "inner-rectangle", "text", "loose-rectangle", "image"};
    for (std::size_t index = 0; index < f.objects.size(); ++index)
        seed(QString::fromLatin1(names[index]), {&f.objects[index], 1}, index == 0);
    FuzzSupport::writeDamagedSeeds(directory, seed(QStringLiteral("all"), f.objects, true), 5);
}
