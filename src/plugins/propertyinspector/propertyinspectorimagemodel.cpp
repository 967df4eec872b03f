/*
 * Keeps the image editor and the stored properties of one selected image in step. setObject binds
 * an object and loads its source, fill mode and mirror flags; later notifications arrive through
 * reload and assetsChanged. Edits come back through the base class's change signals, which end in
 * one transaction each. Two flags break the cycle: m_loading stops loaded values from being
 * written again, and m_writing stops the model's own writes from being reloaded. Importing runs
 * dialogs first and then stores the assets and the new source together.
 */
#include "propertyinspectorimagemodel.h"

#include "propertyinspectorbackend.h"

#include <assets/assetimport.h>
#include <assets/assetpreviews.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectmodel/projectmodel.h>
#include <qmlmodelintegration/qmlenumerations.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QCoreApplication>
#include <QScopeGuard>

#include <array>

namespace PropertyInspector {

namespace {

using Ids::ObjectId;
using Ids::PropertyDeclarationId;
using Ids::PropertyId;
using QmlModelIntegration::QmlEnumerations::Enumerator;

PropertyDeclarationId declaration(int type, std::string_view name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type, name))};
}

// Editor fill mode by index: Fill, Fit, Crop, Tile.
constexpr std::array<Enumerator, 4> fillModes{Enumerator::ImageStretch,
                                              Enumerator::ImagePreserveAspectFit,
                                              Enumerator::ImagePreserveAspectCrop,
                                              Enumerator::ImageTile};

bool storedFlag(const DesignerCore::PropertyValue &value)
{
    // A value that is unset or of another type counts as false.
    const bool *flag = std::get_if<bool>(&value);
    return flag && *flag;
}

} // namespace

PropertyInspectorImageModel::PropertyInspectorImageModel(DesignerCore::ProjectModel *model, QObject *parent)
    : ImageModel(parent)
    , m_projectModel(model)
{
    // These signals also fire when stored values are loaded into the editor, which is why write()
    // returns early while m_loading is set.
    connect(this, &ImageModel::fillModeChanged, this, &PropertyInspectorImageModel::writeFillMode);
    connect(this, &ImageModel::mirroredChanged, this, &PropertyInspectorImageModel::writeMirrored);
    connect(this, &ImageModel::mirroredVerticallyChanged, this, &PropertyInspectorImageModel::writeMirroredVertically);
}

PropertyInspectorImageModel::~PropertyInspectorImageModel() = default;

bool PropertyInspectorImageModel::exists() const
{
    // The object check comes first: without a bound image the source property id is empty and is
    // not looked up.
    return m_objectId.isValid()
           && !std::holds_alternative<std::monostate>(m_projectModel->propertyValue(m_sourcePropertyId));
}

void PropertyInspectorImageModel::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    emit availableChanged();
}

void PropertyInspectorImageModel::setChoosingFile(bool choosing)
{
    if (m_choosingFile == choosing)
        return;
    m_choosingFile = choosing;
    emit choosingFileChanged();
}

void PropertyInspectorImageModel::setObject(ObjectId object)
{
    // Looked up once and kept for the process. The source and mirror flags are declared on
    // ImageBase, but the fill mode on Image.
    static const PropertyDeclarationId source = declaration(BuiltinIds::Type::ImageBase, "source");
    static const PropertyDeclarationId mirror = declaration(BuiltinIds::Type::ImageBase, "mirror");
    static const PropertyDeclarationId mirrorVertically = declaration(BuiltinIds::Type::ImageBase, "mirrorVertically");
    static const PropertyDeclarationId fillMode = declaration(BuiltinIds::Type::Image, "fillMode");

    m_sourcePropertyId = PropertyId{object, source};
    m_fillModePropertyId = PropertyId{object, fillMode};
    m_mirrorPropertyId = PropertyId{object, mirror};
    m_mirrorVerticallyPropertyId = PropertyId{object, mirrorVertically};
    // Binding the same image again keeps the count, so an import in progress goes on. With the
    // count at 5, choosing another image makes it 6 and the import that remembered 5 gives up.
    if (object != m_objectId || !object.isValid())
        ++m_binding;
    m_objectId = object;
    // The setters below emit change signals; without this flag, merely selecting an image would
    // write its values back as an edit.
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });

    bool isImage = false;
    if (object.isValid() && m_projectModel->hasProject()) {
        DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
        const Ids::TypeId type = storage.objectType(object);
        // Types based on Image qualify too, not just Image itself being named by the object.
        isImage = type.isValid() && storage.basedOn(type, BuiltinIds::Type::Image).isValid();
    }
    setAvailable(isImage);

    if (object.isValid() && isImage) {
        reloadSource();
        reloadFlags();
    } else {
        // An object that is not an image is treated like no object: the ids are cleared and the
        // editor goes back to neutral values, still under m_loading so nothing is stored.
        m_sourcePropertyId = {};
        m_fillModePropertyId = {};
        m_mirrorPropertyId = {};
        m_mirrorVerticallyPropertyId = {};
        m_assetId = {};
        m_objectId = {};
        setDisplayName({});
        setPreviewSource({});
        setFillMode(Fill);
        setMirrored(false);
        setMirroredVertically(false);
        setAvailable(false);
    }
    emit existsChanged();
}

void PropertyInspectorImageModel::reloadSource()
{
    // The previous value is restored rather than false, so a call from setObject or reload does
    // not end their loading state early.
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    const DesignerCore::PropertyValue value = m_projectModel->propertyValue(m_sourcePropertyId);
    const auto *asset = std::get_if<Ids::AssetId>(&value);
    // A source that does not hold an asset id leaves m_assetId invalid, and the name and preview
    // are then cleared below.
    m_assetId = asset ? *asset : Ids::AssetId{};
    if (m_assetId.isValid() && m_projectModel->hasProject()) {
        DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
        if (const auto record = storage.fetchAsset(m_assetId)) {
            setDisplayName(QString::fromUtf8(record->displayName.data(), qsizetype(record->displayName.size())));
            setPreviewSource(Assets::assetPreviewSource(storage, record->contentId));
            return;
        }
    }
    // Reached without an asset, without a project, or when the asset has no record.
    setDisplayName({});
    setPreviewSource({});
}

void PropertyInspectorImageModel::reloadFlags()
{
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    const DesignerCore::PropertyValue fill = m_projectModel->propertyValue(m_fillModePropertyId);
    // Fill stands for an unset fill mode and for a stored one the editor does not offer.
    FillMode mode = Fill;
    if (const auto *entry = std::get_if<Ids::EnumeratorId>(&fill)) {
        const Enumerator enumerator = QmlModelIntegration::enumeratorForEntry(*entry);
        for (std::size_t index = 0; index < fillModes.size(); ++index) {
            // The position in fillModes is the editor's value: a stored ImagePreserveAspectCrop is
            // found at index 2, which is Crop.
            if (fillModes[index] == enumerator)
                mode = FillMode(index);
        }
    }
    setFillMode(mode);
    setMirrored(storedFlag(m_projectModel->propertyValue(m_mirrorPropertyId)));
    setMirroredVertically(storedFlag(m_projectModel->propertyValue(m_mirrorVerticallyPropertyId)));
}

void PropertyInspectorImageModel::reload(PropertyId property)
{
    // Changes made by this model are skipped because the editor already holds them; changes to
    // other objects are not its concern.
    if (m_writing || !m_objectId.isValid() || property.nodeId() != m_objectId || !m_available)
        return;
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    if (property == m_sourcePropertyId) {
        reloadSource();
        emit existsChanged();
    } else {
        reloadFlags();
    }
}

void PropertyInspectorImageModel::assetsChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes)
{
    // Only the display name of the asset shown is followed here; the preview is left as it is.
    if (!m_assetId.isValid() || !m_objectId.isValid() || !m_available)
        return;
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    for (const DesignerCore::AssetDisplayNameChange &change : changes) {
        if (change.asset == m_assetId) {
            setDisplayName(QString::fromUtf8(change.displayName.data(), qsizetype(change.displayName.size())));
            return;
        }
    }
}

template<typename Change>
void PropertyInspectorImageModel::write(const char *description, Change &&change)
{
    // Stops change signals caused by loading, and edits without a bound image, from reaching the
    // project.
    if (m_loading || !m_objectId.isValid() || !m_available)
        return;
    DesignerCore::ProjectModel &model = *m_projectModel;
    // Set for the whole transaction, because change notifications sent during it would otherwise
    // reload the editor. The guard restores it on an exception as well.
    const bool writing = std::exchange(m_writing, true);
    const auto restore = qScopeGuard([&] { m_writing = writing; });
    try {
        model.transact(description, [&] { change(model); });
    } catch (const std::exception &error) {
        reportFailedWrite(error, model);
        // The flags hold what was asked for: they show the stored ones
        // again once the script that wrote has returned.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the selection or the project may have changed before the
                // queued call runs.
                if (m_objectId.isValid() && m_available && m_projectModel->hasProject())
                    reloadFlags();
            },
            Qt::QueuedConnection);
    }
}

void PropertyInspectorImageModel::writeFillMode()
{
    const int mode = fillMode();
    // The mode indexes fillModes, so values outside 0 to 3 are dropped before the lookup.
    if (mode < 0 || mode >= int(fillModes.size()))
        return;
    const Ids::EnumeratorId entry = QmlModelIntegration::enumerationEntry(fillModes[std::size_t(mode)]);
    if (!entry.isValid())
        return;
    write("change image fill mode", [&](DesignerCore::ProjectModel &model) {
        model.setProperty(m_fillModePropertyId, entry);
    });
}

void PropertyInspectorImageModel::writeMirrored()
{
    const bool value = mirrored();
    write("mirror image", [&](DesignerCore::ProjectModel &model) { model.setProperty(m_mirrorPropertyId, value); });
}

void PropertyInspectorImageModel::writeMirroredVertically()
{
    const bool value = mirroredVertically();
    write("mirror image vertically", [&](DesignerCore::ProjectModel &model) {
        model.setProperty(m_mirrorVerticallyPropertyId, value);
    });
}

void PropertyInspectorImageModel::importImage()
{
    // The dialogs wait for the user while selections and projects may change
    // elsewhere; the files are meant for the image shown when they opened.
    const quint64 binding = m_binding;
    // True while the image that was bound at the start still is. It is asked after each step that
    // may show a dialog, since the event loop can run there and change the selection.
    const auto stillBound = [&] { return binding == m_binding && m_objectId.isValid() && m_available; };
    setChoosingFile(true);
    const QString title = QCoreApplication::translate("PropertyInspector::PropertyInspectorImageModel", "Add Image");
    const QStringList files = m_fileChooser ? m_fileChooser(m_dialogParent, title)
                                            : Assets::chooseImageFiles(m_dialogParent, title);
    setChoosingFile(false);
    if (!stillBound() || files.isEmpty())
        return;

    const Assets::ImageFileReader defaultReader;
    Assets::ImportResult read;
    try {
        // Reading happens before the transaction, so no transaction is open while the user may be
        // answering a dialog.
        read = Assets::readImageFiles(*m_projectModel, m_fileReader ? *m_fileReader : defaultReader, m_dialogParent, files);
    } catch (const std::exception &) {
        Assets::showImportFailed(m_dialogParent);
        return;
    }
    if (!read || !stillBound())
        return;

    DesignerCore::ProjectModel &model = *m_projectModel;
    {
        const bool writing = std::exchange(m_writing, true);
        const auto restore = qScopeGuard([&] { m_writing = writing; });
        try {
            // The import's own failure box is the one the user sees.
            const DesignerCore::ProjectModel::CallerReportsSaveFailures reportedHere{model};
            // Storing the assets and setting the source share one transaction, so they are undone
            // together. With several files all are stored, but only the first becomes the source.
            model.transact("set imported image", [&] {
                const std::vector<Assets::ImportedAsset> assets = Assets::storeImportedAssets(model, read);
                if (!assets.empty())
                    model.setProperty(m_sourcePropertyId, assets.front().assetId);
            });
        } catch (const std::exception &) {
            Assets::showImportFailed(m_dialogParent);
            return;
        }
    }
    // Reloaded by hand, because reload() ignores notifications while m_writing is set.
    reloadSource();
    emit existsChanged();
}

} // namespace PropertyInspector
