#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/projectmodelobserver.h>

#include <imagemodel.h>

#include <QPointer>
#include <QWidget>
#include <QStringList>

#include <functional>
#include <span>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace Assets {
class ImageFileReader;
}

namespace PropertyInspector {

// The image editor bound to the selected image: its asset, fill mode and
// mirror flags, written back as undoable steps; imports new image files
// as assets and makes the first one the source.
class PropertyInspectorImageModel : public QmlComponents::ImageModel
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged FINAL)
    Q_PROPERTY(bool choosingFile READ choosingFile NOTIFY choosingFileChanged FINAL)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged FINAL)

public:
    // Asks for the files to import (parent, title); the file dialog by default.
    using FileChooser = std::function<QStringList(QWidget *, const QString &)>;

    explicit PropertyInspectorImageModel(DesignerCore::ProjectModel *model, QObject *parent = nullptr);
    ~PropertyInspectorImageModel() override;

    bool available() const { return m_available; }
    bool choosingFile() const { return m_choosingFile; }
    bool exists() const;

    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setFileReader(const Assets::ImageFileReader *reader) { m_fileReader = reader; }

    void setObject(Ids::ObjectId object);
    void reload(Ids::PropertyId property);
    void assetsChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes);

public slots:
    void importImage() override;

signals:
    void availableChanged();
    void choosingFileChanged();
    void existsChanged();

private:
    void reloadSource();
    void reloadFlags();
    void setAvailable(bool available);
    void setChoosingFile(bool choosing);
    template<typename Change>
    void write(const char *description, Change &&change);
    void writeFillMode();
    void writeMirrored();
    void writeMirroredVertically();

    DesignerCore::ProjectModel *m_projectModel;
    QPointer<QWidget> m_dialogParent;
    Ids::ObjectId m_objectId;
    Ids::PropertyId m_sourcePropertyId;
    Ids::AssetId m_assetId;
    Ids::PropertyId m_fillModePropertyId;
    Ids::PropertyId m_mirrorPropertyId;
    Ids::PropertyId m_mirrorVerticallyPropertyId;
    bool m_available = false;
    bool m_choosingFile = false;
    bool m_loading = false;
    bool m_writing = false;
    // Counts the bindings to another object (or to none), so that an import
    // whose dialogs were open across one can tell.
    quint64 m_binding = 0;
    FileChooser m_fileChooser;
    const Assets::ImageFileReader *m_fileReader = nullptr;
};

} // namespace PropertyInspector
