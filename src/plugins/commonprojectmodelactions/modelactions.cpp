/*
 * Turns a project's editing commands into menu actions that paste, copy, cut, lock, hide and
 * restack the selected nodes. Model notifications reach ModelObserver, which keeps SelectionState
 * in step with the active page; that state in turn tells ModelActions when buttons must be enabled
 * or relabelled. A triggered action runs inside ModelActions::guarded, reads the shared selection
 * state and changes the model. Copying writes the objects plus a second clipboard format
 * describing the assets, types and property declarations they refer to. Pasting checks that
 * description against the target project before it opens a transaction, then rewrites asset ids so
 * that the new objects point at the target's assets.
 */
#include "modelactions.h"

#include "clipboardrecord.h"
#include "commonprojectmodelactionstr.h"
#include "stackingorder.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <assets/assetimport.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/firstframe.h>
#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/hiddennodes.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectstorage.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <projectmanagement/failurereason.h>
#include <sqlite/sqlitedatabase.h>
#include <uicomponents/noderemoval.h>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <format>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace CommonProjectModelActions {

Q_STATIC_LOGGING_CATEGORY(actionsLog, "zel.commonprojectmodelactions", QtWarningMsg)

using DesignerCore::NodeId;
using DesignerCore::NodeKind;
using DesignerCore::ProjectModel;
using DesignerCore::SelectionKind;

namespace {

// True when every id of the first ascending list is in the second.
bool contains(std::span<const NodeId> selected, std::span<const NodeId> marked)
{
    // std::includes needs both lists in ascending order. With marked {1,3,5}, selected {3,5} gives
    // true and {3,7} gives false. An empty selection gives true, so without a selection the states
    // below come out as "cannot hide" and "cannot lock".
    return std::includes(marked.begin(), marked.end(), selected.begin(), selected.end());
}

// Makes an owned copy, so the state does not depend on how long the span handed in by a
// notification stays valid.
SelectionState::NodeIds toIds(std::span<const NodeId> nodes)
{
    return SelectionState::NodeIds(nodes.begin(), nodes.end());
}

} // namespace

// SelectionState

SelectionState::SelectionState(ProjectModel &model, SelectionStateListener &listener)
    : m_model(model)
    , m_listener(listener)
{}

// The listener hears of a change only when the selection turns from empty to non-empty or back;
// going from two nodes to three is silent. Pass false for update when the hidden and locked lists
// are about to be replaced too, otherwise the new selection would be compared with old marks and
// could send a needless label change.
void SelectionState::setSelection(std::span<const NodeId> nodes, bool update)
{
    const bool wasEmpty = m_selected.isEmpty();
    m_selected = toIds(nodes);
    if (wasEmpty != m_selected.isEmpty())
        m_listener.setSelectionActionsEnabled(!m_selected.isEmpty());
    if (update) {
        updateCanHide();
        updateCanLock();
    }
}

// Stores the list without comparing it; the caller follows with updateCanHide() once the other
// lists are current. setLocked() and updateCanLock() pair up the same way.
void SelectionState::setHidden(std::span<const NodeId> nodes)
{
    m_hidden = toIds(nodes);
}

void SelectionState::setLocked(std::span<const NodeId> nodes)
{
    m_locked = toIds(nodes);
}

// Hiding is offered while at least one selected node is still visible. With 3 and 5 selected and
// only 3 hidden the result is true; once both are hidden it turns false and the action shows them
// again. The listener is called after the member is updated, because it reads canHide() back.
void SelectionState::updateCanHide()
{
    const bool canHide = !contains(m_selected, m_hidden);
    if (canHide == m_canHide)
        return;
    m_canHide = canHide;
    m_listener.hideStateChanged();
}

void SelectionState::updateCanLock()
{
    const bool canLock = !contains(m_selected, m_locked);
    if (canLock == m_canLock)
        return;
    m_canLock = canLock;
    m_listener.lockStateChanged();
}

// Replaces all three lists from the storage for the current scope, so setScope() has to come
// first. Without a valid scope or an open storage the lists stay empty, which clears the state
// instead of leaving the previous page's nodes in it.
void SelectionState::refresh()
{
    NodeIds selected;
    NodeIds hidden;
    NodeIds locked;
    if (m_scope.internalId() >= 1 && m_model.projectStorage()) {
        const auto &storage = *m_model.projectStorage();
        selected = storage.selection(SelectionKind::Nodes, m_scope);
        hidden = storage.selection(SelectionKind::HiddenNodes, m_scope);
        locked = storage.selection(SelectionKind::LockedNodes, m_scope);
    }
    // The comparisons wait until the hidden and locked lists have been replaced as well.
    setSelection(selected, false);
    m_hidden = hidden;
    m_locked = locked;
    updateCanHide();
    updateCanLock();
}

// ModelObserver

ModelObserver::ModelObserver(ProjectModel &model, SelectionState &state)
    : m_model(model)
    , m_state(state)
{}

// Handles the node, hidden and locked lists only for the scope being tracked; the active page is
// what moves that scope. Other selection kinds are ignored.
void ModelObserver::selectionChanged(SelectionKind kind,
                                     NodeId scope,
                                     std::span<const NodeId> selection,
                                     std::span<const NodeId>,
                                     std::span<const NodeId>)
{
    // The id test matters when no page is active: two ids that are both invalid may compare equal
    // and would otherwise pass as a match.
    const bool ourScope = scope == m_state.scope() && scope.internalId() >= 1;
    switch (kind) {
    case SelectionKind::Nodes:
        if (ourScope)
            m_state.setSelection(selection, true);
        break;
    case SelectionKind::ActivePage: {
        // Stays a default id unless exactly one node is active and it is a page, so an empty or
        // multiple selection, or a single page group, leaves the state without a page.
        NodeId page;
        if (selection.size() == 1 && DesignerCore::nodeKindOfId(selection.front()) == NodeKind::Page)
            page = selection.front();
        // A repeat of the same valid page needs no reload. An invalid page goes on even if the
        // scope already equals it, and the refresh then empties the lists.
        if (page == m_state.scope() && page.internalId() >= 1)
            break;
        m_state.setScope(page);
        m_state.refresh();
        break;
    }
    case SelectionKind::HiddenNodes:
        if (ourScope) {
            m_state.setHidden(selection);
            m_state.updateCanHide();
        }
        break;
    case SelectionKind::LockedNodes:
        if (ourScope) {
            m_state.setLocked(selection);
            m_state.updateCanLock();
        }
        break;
    default:
        break;
    }
}

void ModelObserver::nodesRemoved(const DesignerCore::NodeRemoval &removal)
{
    // Looks at the removed roots alone. A removed page group counts too, since the active page may
    // have been inside it.
    const bool pageRemoved = std::ranges::any_of(removal.roots, [](NodeId node) {
        const NodeKind kind = DesignerCore::nodeKindOfId(node);
        return kind == NodeKind::Page || kind == NodeKind::PageGroup;
    });
    if (pageRemoved) {
        // The tracked page may be gone, so the scope is taken from the model again before the
        // lists are read.
        m_state.setScope(m_model.activePage());
        m_state.refresh();
    } else if (!m_state.selectedNodes().empty() || !m_state.hiddenNodes().empty() || !m_state.lockedNodes().empty()) {
        // Removed nodes can still be in one of the lists. If all three are empty there is nothing
        // to take out, and the storage reads are saved.
        m_state.refresh();
    }
}

void ModelObserver::projectAttached()
{
    m_state.setScope(m_model.activePage());
    m_state.refresh();
}

void ModelObserver::transactionRolledBack()
{
    // Notifications sent during the transaction may have put values into the state that the
    // rollback has undone, so both scope and lists are read afresh, as for a newly attached
    // project.
    projectAttached();
}

void ModelObserver::projectDetached()
{
    // Clears the state by hand without touching the storage. The two updates come last so that
    // they compare lists that are all empty.
    m_state.setScope(NodeId{});
    m_state.setSelection({}, false);
    m_state.setHidden({});
    m_state.setLocked({});
    m_state.updateCanHide();
    m_state.updateCanLock();
}

// Actions

ProjectModelAction::ProjectModelAction(ProjectModel &model, SelectionState &state)
    : m_model(&model)
    , m_state(&state)
{}

void ProjectModelAction::setCommand(Core::Command *command)
{
    m_command = command;
}

namespace {

// The checks below read the list of formats once and test it. On X11 each
// format test of the system clipboard asks the display again, and an image
// test asks once for every image type Qt reads: the paste state alone took
// about eighty round trips to the X server at each start and clipboard change.
bool hasProjectObjects(const QStringList &formats)
{
    return formats.contains(QString::fromLatin1(projectObjectsMimeType()));
}

// The types Qt makes a clipboard's picture from: "image/" and the name of
// an image format it reads (as X11 clipboards name them), or an image MIME
// type it reads.
bool isImageTypeQtReads(const QString &format)
{
    if (!format.startsWith(QLatin1String("image/")))
        return false;
    // Static, because asking for the supported formats involves Qt's image plugins; the answer is
    // kept for the rest of the run.
    static const QList<QByteArray> names = QImageReader::supportedImageFormats();
    static const QList<QByteArray> types = QImageReader::supportedMimeTypes();
    const QByteArray type = format.toLatin1().toLower();
    // "image/PNG" becomes "image/png", which is looked up whole among the MIME types and, after
    // dropping the six characters of "image/", as "png" among the format names. The prefix test
    // above guarantees those six characters, as sliced() requires; the prefix itself is matched
    // case-sensitively.
    return types.contains(type) || names.contains(type.sliced(6));
}

bool hasPastableImages(const QMimeData &data, const QStringList &formats)
{
    // Qt lists this format whenever the clipboard holds an image it reads.
    if (formats.contains(QLatin1String("application/x-qt-image")))
        return true;
    if (!formats.contains(QLatin1String("text/uri-list")))
        return false;
    // One local file among the URLs is enough. The file is not opened here, so a true result does
    // not promise that it holds an image.
    const QList<QUrl> urls = data.urls();
    return std::ranges::any_of(urls, [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

// Accepts null, for which the answer is false, as does the image variant below.
bool clipboardHasProjectObjects(const QMimeData *data)
{
    return data && hasProjectObjects(data->formats());
}

bool clipboardHasPastableImages(const QMimeData *data)
{
    return data && hasPastableImages(*data, data->formats());
}

// Judges by the offered formats and URLs without decoding anything, so an enabled action can still
// find nothing usable when it is triggered.
void PasteAction::updateEnabled()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        setEnabled(false);
        return;
    }
    const QStringList formats = data->formats();
    setEnabled(hasProjectObjects(formats) || hasPastableImages(*data, formats));
}

namespace {

using DesignerCore::AssetId;
using DesignerCore::ProjectStorageInterface;

DesignerCore::AssetContentHash sha256(const QByteArray &content)
{
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    DesignerCore::AssetContentHash hash;
    // A SHA-256 digest has 32 bytes, and as many are copied as the array holds; the array type
    // must therefore not be larger than the digest.
    std::memcpy(hash.data(), digest.constData(), hash.size());
    return hash;
}

// Finds the project's assets of given bytes. The storage keeps each content's
// hash, so candidates are compared without reading their bytes; each list of
// a type and each hash is fetched once however many lookups follow.
class AssetContentLookup
{
public:
    // Keeps a reference to the storage, which must outlive the lookup. The cached lists do not
    // notice later changes, so a lookup belongs to one operation and is not kept across
    // transactions.
    explicit AssetContentLookup(const ProjectStorageInterface &storage)
        : m_storage(storage)
    {}

    // The caller passes the hash along with the content, so that one computation serves all
    // candidates; it must be the SHA-256 of that same content.
    bool holds(const DesignerCore::AssetRecord &asset, const QByteArray &content,
               const DesignerCore::AssetContentHash &hash)
    {
        // Keyed by content id rather than asset id, so assets sharing one content share the
        // fetched hash. A missing hash is cached as well, as an empty optional.
        auto found = m_hashes.find(asset.contentId.internalId());
        if (found == m_hashes.end())
            found = m_hashes.emplace(asset.contentId.internalId(), m_storage.assetContentHash(asset.contentId)).first;
        if (found->second)
            return *found->second == hash;
        // A content stored without its hash is compared byte for byte.
        QByteArray stored;
        m_storage.readAssetContent(asset.contentId, [&](std::span<const std::byte> bytes) {
            // Appending, instead of assigning, also gives the full content if the storage hands it
            // over in several pieces.
            stored.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        });
        return stored == content;
    }

    // Returns the first asset with the same MIME type, subtype and bytes, or a default id, which
    // callers test with isValid(). The display name plays no part, so equal bytes under another
    // name count as a match.
    AssetId find(const std::string &mimeType, std::string_view mimeSubtype, const QByteArray &content)
    {
        auto assets = m_assetsOfType.find(mimeType);
        if (assets == m_assetsOfType.end())
            assets = m_assetsOfType.emplace(mimeType, m_storage.fetchAssetsOfType(mimeType)).first;
        const auto hash = sha256(content);
        for (const auto &asset : assets->second) {
            if (std::string_view(asset.mimeSubtype) == mimeSubtype && holds(asset, content, hash))
                return asset.id;
        }
        return {};
    }

private:
    const ProjectStorageInterface &m_storage;
    std::map<std::string, DesignerCore::AssetRecords> m_assetsOfType;
    std::map<int, std::optional<DesignerCore::AssetContentHash>> m_hashes;
};

// Calls visit with every request, top-level or child, and assign with every
// property assignment among them.
template<typename Requests, typename Visit, typename Assign>
void forEachRequest(Requests &requests, const Visit &visit, const Assign &assign)
{
    for (auto &request : requests) {
        // The request is visited before its properties are walked. dropBindingsToOtherObjects()
        // relies on this: its visitor erases from request.properties, which would invalidate the
        // loop below if it were already running. Parents come before their children.
        visit(request);
        for (auto &assignment : request.properties)
            assign(assignment);
        forEachRequest(request.children, visit, assign);
    }
}

// What the records name that only their own project knows: assets, the
// types of components and the properties they declare.
struct ReferencedIds
{
    // Sets, so an id used by many records is fetched and written once. Ids that are not project
    // ids are filtered out by the two helpers below, as those need no check against the target.
    std::set<int> assets;
    std::set<int> types;
    std::set<int> declarations;

    void declaration(DesignerCore::PropertyDeclarationId id)
    {
        if (Ids::isProjectId(id.internalId()))
            declarations.insert(id.internalId());
    }
    void type(DesignerCore::TypeId id)
    {
        if (Ids::isProjectId(id.internalId()))
            types.insert(id.internalId());
    }
};

ReferencedIds referencedIds(std::span<const DesignerCore::ObjectCreationRequest> records)
{
    ReferencedIds ids;
    auto visit = [&](const auto &request) {
        ids.type(request.typeId);
        // Top-level requests and children go through the same lambda but need not have the same
        // members; this reads propertyDeclaration only where the request type has one.
        if constexpr (requires { request.propertyDeclaration; })
            ids.declaration(request.propertyDeclaration);
    };
    auto assign = [&](const DesignerCore::PropertyAssignment &assignment) {
        ids.declaration(assignment.declaration);
        ids.declaration(assignment.localBinding.declaration);
        // An assignment's value is a variant. An asset counts if its id is valid, while a property
        // binding contributes the declaration it refers to; other kinds of value name nothing to
        // be carried along.
        if (const auto *asset = std::get_if<AssetId>(&assignment.value); asset && asset->isValid())
            ids.assets.insert(asset->internalId());
        else if (const auto *property = std::get_if<DesignerCore::PropertyId>(&assignment.value))
            ids.declaration(property->declarationId());
    };
    forEachRequest(records, visit, assign);
    return ids;
}

// Which project a copy comes from: its file, as long as the file is the
// same, else the open storage itself.
std::string projectIdentity(const ProjectStorageInterface &storage)
{
    // Another implementation of the interface has no database file to ask for and gets the "open"
    // form below.
    if (const auto *project = dynamic_cast<const DesignerCore::ProjectStorage *>(&storage)) {
        const std::string path = project->database().databaseFilePath().toStdString();
        struct stat status{};
        // Device and inode are part of the identity, so a file put in place of another at the same
        // path normally counts as a different project. An in-memory database, or a path that
        // stat() cannot read, falls through to the "open" form.
        if (path != ":memory:" && ::stat(path.c_str(), &status) == 0)
            return std::format("file {} {} {}", status.st_dev, status.st_ino, path);
    }
    // The address tells apart storages within one process, and the process id those of two
    // processes that happen to use the same address. Such an identity means nothing once the
    // storage is closed.
    return std::format("open {} {}", QCoreApplication::applicationPid(), static_cast<const void *>(&storage));
}

// A binding that is not to a copied object names an object of the source
// project; in another project that id is an unrelated object or none.
void dropBindingsToOtherObjects(std::vector<DesignerCore::ObjectCreationRequest> &records)
{
    const auto dropFrom = [](DesignerCore::PropertyAssignments &assignments) {
        std::erase_if(assignments, [](const DesignerCore::PropertyAssignment &assignment) {
            // Both conditions are needed: a binding with a valid local object points at something
            // copied along and is kept, and values other than property bindings are not touched.
            return !assignment.localBinding.localObject.isValid()
                   && std::holds_alternative<DesignerCore::PropertyId>(assignment.value);
        });
    };
    forEachRequest(records, [&](auto &request) { dropFrom(request.properties); }, [](auto &) {});
}

// What the dropped bindings alone named does not keep the paste out.
void keepReferencesInUse(ClipboardReferences &references,
                         std::span<const DesignerCore::ObjectCreationRequest> records)
{
    // Must run after the bindings were dropped, because it collects anew what the records still
    // name. Assets are left as they are.
    ReferencedIds ids = referencedIds(records);
    std::erase_if(references.declarations, [&](const ClipboardDeclaration &declaration) {
        return !ids.declarations.contains(declaration.id.internalId());
    });
    // Declarations are thinned out first and then add their owner and value types, so a type
    // needed only by a remaining declaration survives the next step. In the opposite order it
    // would be erased and never checked.
    for (const ClipboardDeclaration &declaration : references.declarations) {
        ids.type(declaration.record.ownerTypeId);
        ids.type(declaration.record.propertyTypeId);
    }
    std::erase_if(references.types, [&](const ClipboardType &type) { return !ids.types.contains(type.id.internalId()); });
}

// Reads each referenced asset once, however many records use it.
ClipboardReferences referencesOf(const ProjectStorageInterface &storage,
                                 std::span<const DesignerCore::ObjectCreationRequest> records)
{
    ReferencedIds ids = referencedIds(records);
    ClipboardReferences references;
    references.source = projectIdentity(storage);
    // Runs before the loop over types because each declaration found adds the types it depends on.
    // A declaration the storage cannot find is skipped.
    for (const int id : ids.declarations) {
        const DesignerCore::PropertyDeclarationId declaration(id);
        if (auto record = storage.fetchPropertyDeclaration(declaration)) {
            ids.type(record->ownerTypeId);
            ids.type(record->propertyTypeId);
            references.declarations.push_back({declaration, std::move(*record)});
        }
    }
    for (const int id : ids.types) {
        const DesignerCore::TypeId type(id);
        if (storage.typeAndPrototypeIds(type).empty())
            continue;
        // Type and node ids share their number here, which is how the display name of the
        // component's layer is reached. It is carried for components whose type name is empty.
        references.types.push_back({type, std::string(storage.typeName(type)),
                                    std::string(storage.displayName(NodeId(id)))});
    }
    for (const int id : ids.assets) {
        const auto asset = storage.fetchAsset(AssetId(id));
        if (!asset)
            continue;
        // Strings and bytes are copied out of the storage, since the clipboard data may be used
        // long after this project has changed or closed.
        ClipboardAsset copied{asset->id, std::string(asset->mimeType), std::string(asset->mimeSubtype),
                              std::string(asset->displayName), {}};
        storage.readAssetContent(asset->contentId, [&](std::span<const std::byte> bytes) {
            copied.content.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        });
        references.assets.push_back(std::move(copied));
    }
    return references;
}

QString refusedText()
{
    return Tr::tr("The copied layers use components that this project does not have. "
                  "Copy the components into this project first.");
}

// How the copied assets are found in the target project: the same id where
// it holds the same bytes, else an asset of equal bytes, else a new asset.
struct AssetPlan
{
    // Maps the asset ids written by the source project to ids of the target. An asset that is the
    // same under its own id has no entry. If the copy names asset 7 and the target keeps those
    // bytes as asset 12, the entry is 7 to 12.
    std::map<int, AssetId> found;
    // Runs parallel to imports->files: the entry at an index is the source id of the file at that
    // index, so both must grow together.
    std::vector<int> importedIds;
    // Starts out holding an empty file list, so that files can be added through the arrow operator
    // straight away.
    Assets::ImportResult imports = Assets::ImportFiles{};
};

// Throws, before anything is written, when the records name components or
// properties that the target does not have as the source had them, or an
// asset whose bytes are no image.
AssetPlan planReferences(const ProjectStorageInterface &storage, const ClipboardReferences &references)
{
    // A component is known by its name; one without a name by its layer's.
    for (const ClipboardType &type : references.types) {
        // The id must exist in the target and carry the same type name; if that name is empty, the
        // layer's display name decides. Comparing ids alone is not enough, because another project
        // may use the same number for a different component.
        if (storage.typeAndPrototypeIds(type.id).empty() || std::string_view(storage.typeName(type.id)) != type.name
            || (type.name.empty()
                && std::string_view(storage.displayName(NodeId(type.id.internalId()))) != type.displayName)) {
            throw std::runtime_error(refusedText().toStdString());
        }
    }
    for (const ClipboardDeclaration &declaration : references.declarations) {
        // Compares the whole record, so a declaration whose owner or type differs is refused, and
        // a declaration that is absent compares unequal too.
        if (storage.fetchPropertyDeclaration(declaration.id) != declaration.record)
            throw std::runtime_error(refusedText().toStdString());
    }

    AssetPlan plan;
    AssetContentLookup lookup(storage);
    for (const ClipboardAsset &asset : references.assets) {
        // Checked first so that pasting into the source project normally keeps the ids as they
        // are. Type and subtype are compared before the content, which avoids hashing when they
        // already differ.
        if (auto same = storage.fetchAsset(asset.id); same && std::string_view(same->mimeType) == asset.mimeType
                                                       && std::string_view(same->mimeSubtype) == asset.mimeSubtype
                                                       && lookup.holds(*same, asset.content, sha256(asset.content))) {
            continue;
        }
        if (const AssetId equal = lookup.find(asset.mimeType, asset.mimeSubtype, asset.content); equal.isValid()) {
            plan.found[asset.id.internalId()] = equal;
            continue;
        }
        // Bytes from the clipboard become an asset only as an image this
        // program reads, with the type it finds.
        auto decoded = Assets::decodeImage(asset.content, asset.displayName);
        auto *file = std::get_if<Assets::ImportedFile>(&decoded);
        if (!file)
            throw std::runtime_error(Tr::tr("The copied layers hold an image that cannot be read.").toStdString());
        plan.importedIds.push_back(asset.id.internalId());
        plan.imports->files.push_back(std::move(*file));
    }
    return plan;
}

// Ids missing from the map are left alone. Each assignment is looked up once by its original id,
// so with entries 7 to 12 and 12 to 9 a value of 7 ends as 12 and is not carried on to 9.
void remapAssets(std::vector<DesignerCore::ObjectCreationRequest> &records, const std::map<int, AssetId> &assets)
{
    if (assets.empty())
        return;
    forEachRequest(records, [](auto &) {}, [&](DesignerCore::PropertyAssignment &assignment) {
        if (auto *asset = std::get_if<AssetId>(&assignment.value)) {
            if (auto found = assets.find(asset->internalId()); found != assets.end())
                *asset = found->second;
        }
    });
}

} // namespace

// Project objects take precedence over pictures, image files over raw image data. Files are tried
// first because they keep their own format, whereas image data is encoded anew as PNG.
void PasteAction::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QStringList formats = data->formats();
    if (hasProjectObjects(formats)) {
        pasteObjects(*data, formats);
        return;
    }
    if (!hasPastableImages(*data, formats))
        return;
    // Qt makes the clipboard's picture from any image type another program
    // offers, reading the bytes by what they hold rather than by the type's
    // name, and it would follow every element of such an SVG.
    if (std::ranges::any_of(formats, [&](const QString &format) {
            // Reads the bytes of each offered image type until one fails the check. A single
            // failure ends the paste, even if the clipboard also lists files.
            return isImageTypeQtReads(format) && !QmlPuppetCommunication::isDrawingBounded(data->data(format));
        })) {
        return;
    }

    // The reader takes only regular files, so a URL naming a FIFO or a
    // device cannot hang the paste or fill the memory.
    QWidget *parent = m_dialogParent ? m_dialogParent() : nullptr;
    Assets::ImportResult result;
    // If the URLs yield no local files, the list is empty and the clipboard's image data gets its
    // turn.
    const QStringList files = data->hasUrls() ? Assets::localFilesOfUrls(m_fileReader, data->urls()) : QStringList();
    if (!files.isEmpty()) {
        result = Assets::readImageFiles(*m_model, m_fileReader, parent, files);
        if (!result)
            return;
    } else if (data->hasImage()) {
        result = Assets::ImportFiles{};
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // A null image adds no file, leaving the result empty.
        if (!image.isNull()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // The encoded bytes pass through the same decoder as imported files, which gives the
            // pasted picture the same kind of record with its type filled in.
            auto decoded = Assets::decodeImage(bytes, "Pasted Image");
            if (auto *file = std::get_if<Assets::ImportedFile>(&decoded))
                result->files.push_back(std::move(*file));
        }
    } else {
        return;
    }

    ProjectModel &model = *m_model;
    // An image already stored with the same content is reused, not added again.
    if (const auto *storage = model.projectStorage()) {
        AssetContentLookup lookup(*storage);
        // Compares with what the project holds before this import. If nothing is left afterwards,
        // no transaction is opened.
        std::erase_if(result->files, [&](const Assets::ImportedFile &file) {
            return lookup.find(file.mimeType, file.mimeSubtype, file.content).isValid();
        });
        if (result->files.empty())
            return;
    }
    try {
        // The import's own failure box is the one the user sees.
        const ProjectModel::CallerReportsSaveFailures reportedHere{model};
        model.transact("Paste images", [&] { Assets::storeImportedAssets(model, result); });
    } catch (const std::exception &error) {
        // Handled here rather than in guarded(), so the user sees the import dialog instead of the
        // general failure message.
        qCWarning(actionsLog) << "Failed to import pasted images:" << error.what();
        Assets::showImportFailed(parent);
    }
}

void PasteAction::pasteObjects(const QMimeData &data)
{
    pasteObjects(data, data.formats());
}

void PasteAction::pasteObjects(const QMimeData &data, const QStringList &formats)
{
    ProjectModel &model = *m_model;
    // New objects go onto the current page unless exactly one frame or component is selected; then
    // they go inside it. With two frames selected, or a single node of another kind, the page
    // stays the target.
    NodeId target = m_state->scope();
    const auto selected = m_state->selectedNodes();
    if (selected.size() == 1 && model.projectStorage()) {
        const NodeKind kind = model.projectStorage()->nodeKind(selected.front());
        if (kind == NodeKind::Frame || kind == NodeKind::ExportedOnlyComponent || kind == NodeKind::Component)
            target = selected.front();
    }

    std::vector<DesignerCore::ObjectCreationRequest> records;
    try {
        records = decodeClipboardObjects(data.data(QString::fromLatin1(projectObjectsMimeType())));
    } catch (const std::exception &) {
        // Bytes any program may have put there: nothing to paste.
        return;
    }
    if (records.empty())
        return;
    // Sets the parent of the top-level records alone; nested children stay with the record that
    // contains them.
    for (auto &record : records)
        record.placement = DesignerCore::Placement::under(target);

    // Without the references the ids are taken as this project's, as always.
    std::optional<AssetPlan> plan;
    const QString referencesType = QString::fromLatin1(projectReferencesMimeType());
    if (formats.contains(referencesType) && model.projectStorage()) {
        ClipboardReferences references;
        bool readable = true;
        try {
            references = decodeClipboardReferences(data.data(referencesType));
        } catch (const std::exception &error) {
            // Unreadable references are treated like absent ones: the plan stays empty and the ids
            // are used unchanged.
            qCWarning(actionsLog) << "Ignoring the references of the copied objects:" << error.what();
            readable = false;
        }
        if (readable) {
            // Bindings to objects that were not copied still make sense within the source project
            // and are kept there. Elsewhere they are dropped first, and then the references that
            // only they needed, so these cannot cause a refusal.
            if (references.source != projectIdentity(*model.projectStorage())) {
                dropBindingsToOtherObjects(records);
                keepReferencesInUse(references, records);
            }
            // Runs for the source project too, whose components or assets may have changed since
            // the copy. It stands outside the try blocks, so its refusal reaches the caller with
            // its text, before any transaction has begun.
            plan = planReferences(*model.projectStorage(), references);
        }
    }

    DesignerCore::ObjectIds created;
    try {
        DesignerCore::ProjectModelTransaction transaction{model, {}};
        if (plan && !plan->importedIds.empty()) {
            // The pairing relies on the stored assets coming back in the order of the files. For a
            // first import with source id 7 stored as 20, the map gains the entry 7 to 20.
            const auto stored = Assets::storeImportedAssets(model, plan->imports);
            for (std::size_t index = 0; index < stored.size() && index < plan->importedIds.size(); ++index)
                plan->found[plan->importedIds[index]] = stored[index].assetId;
        }
        // Has to follow the import, because ids of newly stored assets do not exist earlier, and
        // precede the creation, which takes the ids from the records.
        if (plan)
            remapAssets(records, plan->found);
        created = model.createObjectsFromClipboard(records);
        // Import and creation share this transaction, so a failure in either keeps both out. The
        // text is given at commit because the number of created objects is known only now.
        transaction.commit(std::format("Paste {} nodes", created.size()));
    } catch (const DesignerCore::ValueOutOfRange &) {
        // The designer is told which value or bound and why; nothing was
        // pasted.
        throw;
    } catch (const DesignerCore::BoundExceeded &) {
        throw;
    } catch (const std::exception &error) {
        // Errors other than the two rethrown above end in the log, and the user sees no message
        // for them.
        qCWarning(actionsLog) << "Failed to paste objects:" << error.what();
        return;
    } catch (...) {
        qCWarning(actionsLog) << "Failed to paste objects: unknown error";
        return;
    }
    if (created.empty())
        return;

    std::vector<NodeId> nodes;
    nodes.reserve(created.size());
    for (const auto object : created)
        nodes.push_back(NodeId{object.internalId()});
    // A transaction of its own, after the paste is committed. The selection is replaced for the
    // page's scope even when the objects were placed inside a selected frame.
    model.transact("Select pasted nodes", [&] { model.replaceSelection(m_state->scope(), nodes); });
}

namespace {

// The objects among the selected nodes; a page or group is never copied.
std::vector<NodeId> copiedObjects(std::span<const NodeId> selected)
{
    // Keeps the order of the selection and may return an empty list, for instance when only a page
    // is selected.
    std::vector<NodeId> objects;
    objects.reserve(selected.size());
    for (const NodeId node : selected) {
        if (DesignerCore::nodeKindOfId(node) == NodeKind::Object)
            objects.push_back(node);
    }
    return objects;
}

std::unique_ptr<QMimeData> clipboardData(ProjectModel &model, std::span<const NodeId> objects)
{
    const auto records = model.instantiateNodes(objects);
    auto data = std::make_unique<QMimeData>();
    // The objects and their references are separate formats, so a reader can take the first
    // without the second. With no open storage the references are left out.
    data->setData(QString::fromLatin1(projectObjectsMimeType()), encodeClipboardObjects(records));
    if (const auto *storage = model.projectStorage()) {
        data->setData(QString::fromLatin1(projectReferencesMimeType()),
                      encodeClipboardReferences(referencesOf(*storage, records)));
    }
    return data;
}

} // namespace

void CopyAction::copy()
{
    const auto selected = m_state->selectedNodes();
    if (selected.empty())
        return;
    const auto objects = copiedObjects(selected);
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(clipboardData(*m_model, objects).release(), QClipboard::Clipboard);
}

void CutAction::cut()
{
    const auto objects = copiedObjects(m_state->selectedNodes());
    if (objects.empty())
        return;
    // Built before the removal, since the nodes can no longer be read from the model afterwards.
    auto data = clipboardData(*m_model, objects);
    QWidget *parent = m_dialogParent ? m_dialogParent() : nullptr;
    // If the nodes are not removed, the function returns with the previous clipboard content
    // untouched, and the unique_ptr frees the data prepared here.
    if (!UIComponents::removeNodesUnlessInUse(*m_model, objects, std::format("Cut {} nodes", objects.size()), parent))
        return;
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

namespace {

// Takes a pointer to a ProjectModel member function, so locking and unlocking share the empty
// check, the scope and the transaction text, such as "Lock 3 nodes".
template<typename Operation>
void changeSelection(ProjectModel &model, const SelectionState &state, const char *verb, Operation operation)
{
    const auto selected = state.selectedNodes();
    // The lock action remains enabled without a selection, so this is what keeps an empty
    // transaction from being made.
    if (selected.empty())
        return;
    const NodeId scope = state.scope();
    model.transact(std::format("{} {} nodes", verb, selected.size()), [&] { (model.*operation)(scope, selected); });
}

} // namespace

void LockAction::lockSelection()
{
    changeSelection(*m_model, *m_state, "Lock", &ProjectModel::lockNodes);
}

void LockAction::unlockSelection()
{
    changeSelection(*m_model, *m_state, "Unlock", &ProjectModel::unlockNodes);
}

void HideAction::hideSelection()
{
    DesignerCore::setNodesHidden(*m_model, m_state->scope(), m_state->selectedNodes(), true);
}

void HideAction::showSelection()
{
    DesignerCore::setNodesHidden(*m_model, m_state->scope(), m_state->selectedNodes(), false);
}

void SendToBackAction::sendToBack()
{
    // The namespace has to be spelled out: inside the class the plain name finds this member
    // function, which takes no arguments. The same goes for bringToFront().
    CommonProjectModelActions::sendToBack(*m_model, m_state->selectedNodes(), m_state->scope());
}

void BringToFrontAction::bringToFront()
{
    CommonProjectModelActions::bringToFront(*m_model, m_state->selectedNodes(), m_state->scope());
}

// ModelActions

ModelActions::ModelActions(ProjectModel &model, FailureHandler showFailure)
    : m_state(model, *this)
    , paste(model, m_state)
    , copy(model, m_state)
    , cut(model, m_state)
    , lock(model, m_state)
    , hide(model, m_state)
    , sendToBack(model, m_state)
    , bringToFront(model, m_state)
    , m_showFailure(std::move(showFailure))
{
    paste.setText(Tr::tr("Paste"));
    copy.setText(Tr::tr("Copy"));
    cut.setText(Tr::tr("Cut"));
    sendToBack.setText(Tr::tr("Send to Back"));
    bringToFront.setText(Tr::tr("Bring to Front"));
    // Reading the clipboard asks its owner for its formats and loads every
    // image plugin: at start it waits until the main window is on screen.
    if (Core::isFirstFrameShown()) {
        paste.updateEnabled();
    } else {
        paste.setEnabled(false);
        Core::runAfterFirstFrame(&paste, [this] { paste.updateEnabled(); });
    }
    copy.setEnabled(false);
    cut.setEnabled(false);
    // Set once here and not changed by setSelectionActionsEnabled(), unlike the other selection
    // actions.
    lock.setEnabled(true);
    hide.setEnabled(false);
    sendToBack.setEnabled(false);
    bringToFront.setEnabled(false);
    // Sets the first labels. SelectionState reports changes only, so the two texts would otherwise
    // stay empty until the first change.
    lockStateChanged();
    hideStateChanged();

    // The action serves as the context object, so the connection ends with it; the clipboard lives
    // as long as the application and would otherwise call into a destroyed object.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &paste, [this] {
        paste.updateEnabled();
    });
    QObject::connect(&paste, &QAction::triggered, &paste, [this] {
        guarded(Tr::tr("Paste"), [this] { paste.paste(); });
    });
    QObject::connect(&copy, &QAction::triggered, &copy, [this] {
        guarded(Tr::tr("Copy"), [this] { copy.copy(); });
    });
    QObject::connect(&cut, &QAction::triggered, &cut, [this] {
        guarded(Tr::tr("Cut"), [this] { cut.cut(); });
    });
    QObject::connect(&lock, &QAction::triggered, &lock, [this] {
        // The label names the operation in a failure message. text() returns its own string, so
        // the title stays the same even if the handler changes the label.
        guarded(lock.text(), [this] {
            // A partly locked selection is locked as a whole first. Once all of it is locked,
            // canLock() is false and the next trigger unlocks it; the hide action alternates in
            // the same way.
            if (m_state.canLock())
                lock.lockSelection();
            else
                lock.unlockSelection();
        });
    });
    QObject::connect(&sendToBack, &QAction::triggered, &sendToBack, [this] {
        guarded(Tr::tr("Send to Back"), [this] { sendToBack.sendToBack(); });
    });
    QObject::connect(&bringToFront, &QAction::triggered, &bringToFront, [this] {
        guarded(Tr::tr("Bring to Front"), [this] { bringToFront.bringToFront(); });
    });
    QObject::connect(&hide, &QAction::triggered, &hide, [this] {
        guarded(hide.text(), [this] {
            if (m_state.canHide())
                hide.hideSelection();
            else
                hide.showSelection();
        });
    });
}

ModelActions::~ModelActions() = default;

// Paste is missing here because it depends on the clipboard, not on the selection.
void ModelActions::setSelectionActionsEnabled(bool enabled)
{
    bringToFront.setEnabled(enabled);
    sendToBack.setEnabled(enabled);
    hide.setEnabled(enabled);
    copy.setEnabled(enabled);
    cut.setEnabled(enabled);
}

void ModelActions::hideStateChanged()
{
    hide.setText(m_state.canHide() ? Tr::tr("Hide") : Tr::tr("Show"));
}

void ModelActions::lockStateChanged()
{
    lock.setText(m_state.canLock() ? Tr::tr("Lock") : Tr::tr("Unlock"));
}

// Runs a handler and turns any exception into a log entry and, where needed, a message for the
// user. Success returns from inside the try, so the code after the catch blocks is reached only on
// failure.
void ModelActions::guarded(const QString &title, const std::function<void()> &handler)
{
    // An error leaving a slot ends the program; the model has rolled back.
    QString text;
    try {
        handler();
        return;
    } catch (const std::exception &error) {
        qCWarning(actionsLog).noquote() << "Failed to" << title << ":" << error.what();
        // A step the file could not take has been shown with its reason.
        if (m_state.model().saveFailureWasReported(error))
            return;
        // The log has the class; the user gets the words every message uses.
        text = QString::fromStdString(ProjectManagement::failureReason(error));
    } catch (...) {
        text = Tr::tr("Unknown error");
        qCWarning(actionsLog).noquote() << "Failed to" << title << ":" << text;
    }
    // The handler may be unset, in which case the failure appears in the log alone.
    if (m_showFailure)
        m_showFailure(title, text);
}

} // namespace CommonProjectModelActions
