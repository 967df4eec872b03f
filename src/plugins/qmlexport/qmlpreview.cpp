#include "qmlpreview.h"

#include "qmlexporter.h"
#include "qmlexportnames.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <qmlpuppetcommunication/engineguards.h>
#include <qmlpuppetcommunication/localfiles.h>
#include <qmlpuppetcommunication/svgdrawing.h>
#include <utils/theme/theme.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <format>
#include <set>
#include <stdexcept>
#include <unordered_set>

namespace QmlExport {

using namespace DesignerCore;

namespace {

constexpr int PreviewObjectLimit = 500000;
constexpr int PreviewCharacterLimit = 16 * 1024 * 1024;

bool isPlainChildOf(const ProjectStorageInterface &storage, NodeId node)
{
    return static_cast<std::uint32_t>(storage.fetchNode(node).parent) == 0;
}

} // namespace

NodeId previewRoot(const ProjectStorageInterface &storage, PageId page)
{
    const NodeId pageNode{page.internalId()};
    for (NodeId selected : storage.selection(SelectionKind::Nodes, pageNode)) {
        // Climb plain parents; a node held by a property belongs to its
        // holder. A node met again, on a parent cycle, ends the climb.
        std::unordered_set<NodeId> met;
        for (NodeId node = selected; node.isValid() && met.insert(node).second;) {
            if (!isPlainChildOf(storage, node))
                break;
            const NodeId parent = storage.parentNode(node);
            if (parent == pageNode)
                return Ids::isObjectRange(node.internalId()) ? node : NodeId{};
            node = parent;
        }
    }
    for (NodeId child : storage.childNodes(pageNode)) {
        if (isPlainChildOf(storage, child))
            return Ids::isObjectRange(child.internalId()) ? child : NodeId{};
    }
    return {};
}

std::optional<QSize> writePreview(ProjectModel &model, const QString &folder, std::string_view projectName)
{
    const ProjectStorageInterface &storage = *model.projectStorage();
    PageId page = model.activePage();
    if (!page.isValid()) {
        const PageNames pages = storage.pages();
        if (pages.empty())
            return std::nullopt;
        page = pages.front().id;
    }

    // Also what the markup or the files name in ways the look below does not
    // read.
    QmlPuppetCommunication::guardFileOpening();
    QmlExporter exporter(model, folder.toStdString(), projectName);
    // The preview shows texts and pictures on the program's own thread, where
    // Qt Quick would open what a picture names, by its address or in a text's
    // markup, and could be held by it: such a picture is missing here.
    // A relative address is taken from the folder of the file that holds it,
    // which the writer does not say: it is looked at from each depth a file
    // of the export may lie at.
    const auto isLeftOut = [folder](const QUrl &address) {
        QString base = folder + u'/';
        for (int depth = 0; depth <= (address.isRelative() ? 8 : 0); ++depth, base += QStringLiteral("d/")) {
            if (QmlPuppetCommunication::namesPictureLeftOut(address, QUrl::fromLocalFile(base)))
                return true;
        }
        return false;
    };
    exporter.objectWriter().setWrittenText([isLeftOut](std::string_view text, bool isAddress) {
        const QString written = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (isAddress)
            return isLeftOut(QUrl(written)) ? std::string() : std::string(text);
        return QmlPuppetCommunication::textAsShown(written).toStdString();
    });
    // And draws a shader effect's grid as the canvas does, and a layer with
    // no larger texture than a screen shows.
    exporter.objectWriter().setValuesAsDrawn(true);
    exporter.exportProject();
    exporter.assignExportNames();
    // The preview reads its pictures on the program's own thread: an SVG that
    // draws past the limit is left empty here and shows as missing, where
    // Qt would follow every element it draws. Any file is looked at, since
    // Qt reads a picture by its bytes, compressed or not, whatever its name.
    // The export keeps it whole.
    for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile picture(files.next());
        if (picture.open(QIODevice::ReadOnly) && !QmlPuppetCommunication::isDrawingBounded(picture.readAll())) {
            picture.close();
            picture.resize(0);
        }
    }
    const NodeId root = previewRoot(storage, page);
    if (!root.isValid())
        return std::nullopt;

    QmlObjectWriter &writer = exporter.objectWriter();
    // Qt builds the whole layer on the program's own thread, every copy a
    // component or a delegate makes too, and lays out all their texts: a
    // million objects took 4.6 s and 3.4 GB, 15 MB of text 2.8 s, and the
    // eight bytes of a model's count in a file can ask for billions.
    QmlObjectWriter::Built built;
    storage.readTogether([&] { built = writer.built(root, page); });
    if (built.objects > PreviewObjectLimit)
        throw std::runtime_error(
            std::format("The layer would build more than {} objects, too many to preview at once.", PreviewObjectLimit));
    if (built.characters > PreviewCharacterLimit)
        throw std::runtime_error(std::format(
            "The layer's texts hold more than {} characters, too many to preview at once.", PreviewCharacterLimit));

    IndentedStream document;
    // The preview shows the page as the canvas does: without its hidden layers.
    const SelectionNodeIds hidden = storage.selection(SelectionKind::HiddenNodes, NodeId{page.internalId()});
    writer.setHiddenNodes(std::set<NodeId>(hidden.begin(), hidden.end()));
    writer.writeImports(document, 0, root, page);
    document.write(0, "\n");
    document.write(0, "Item {\n");
    writer.writeObject(document, 1, root, page, true);
    document.write(0, "}\n");
    const std::filesystem::path directory = folder.toStdString();
    writeFile(directory / "Preview.qml", document.text());

    // The page's own components are named without a module; this makes the
    // preview's directory know them.
    std::string moduleName = storage.pageName(page).toStdString();
    if (moduleName.empty())
        moduleName = typeStyleName(storage.displayName(page));
    std::string qmldir;
    for (ComponentId component : storage.pageComponents(page)) {
        const std::string name = storage.typeName(component).toStdString();
        if (!name.empty())
            qmldir += std::format("{} 1.0 {}/{}.qml\n", name, moduleName, name);
    }
    if (!qmldir.empty())
        writeFile(directory / "qmldir", qmldir);

    QSizeF size{-1, -1};
    if (const ProjectCacheStorage *cache = model.cacheStorage())
        size = cache->fetchInstanceInfo(root).size;
    const int width = int(std::lround(size.width()));
    const int height = int(std::lround(size.height()));
    if (width <= 0 || height <= 0)
        return QSize(800, 600);
    return QSize(width, height);
}

QmlPreviewDialog::QmlPreviewDialog(QTemporaryDir &&directory, QSize size, QWidget *parent)
    : QDialog(parent)
    , m_directory(std::move(directory))
    , m_quickWidget(new QQuickWidget(this))
{
    setWindowTitle(QCoreApplication::translate("QmlExport::QmlPreviewDialog", "QML Preview"));
    // A root far larger than the screen would get backing buffers of its own
    // size, gigabytes that no one can see; the view shows its centre instead.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_quickWidget);
    if (const Utils::Theme *theme = Utils::mavrenTheme())
        m_quickWidget->setClearColor(theme->color(Utils::Theme::Token_Basic_Black));
    m_quickWidget->engine()->addImportPath(m_directory.path());
    // The export's own files load; QML a design names does not, and nothing
    // it names is fetched from elsewhere, as on the canvas.
    QmlPuppetCommunication::restrictToLocalFiles(*m_quickWidget->engine());
    QmlPuppetCommunication::runOnlyOwnCode(*m_quickWidget->engine());
    m_quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quickWidget->setSource(QUrl::fromLocalFile(QDir(m_directory.path()).filePath("Preview.qml")));
}

QmlPreviewDialog::~QmlPreviewDialog() = default;

} // namespace QmlExport
