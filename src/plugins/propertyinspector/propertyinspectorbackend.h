#pragma once

#include <assets/assetpreviews.h>
#include <designercore/model/modelids.h>
#include <designercore/model/projectmodelobserver.h>
#include <qmlmodelintegration/projectobjectvalue.h>
#include <qmlmodelintegration/projectpropertyvaluetype.h>
#include <qmlmodelintegration/propertysetvalue.h>
#include <qmlmodelintegration/qmlenumerations.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QProperty>
#include <QUrl>
#include <QVariant>

#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace PropertyInspector {

class PropertyInspectorAlignDistribute;
class PropertyInspectorImageModel;
class PropertyInspectorPaintModel;

// The handle every reset of the shown object shares: an object record with id 0.
QmlModelIntegration::ProjectObjectValue emptySelectionData();

// A write that failed where no caller can take an exception (QML, a signal
// of an editor): the error goes to the QML script that called, or to the log;
// one the model has told the designer of already goes nowhere more. The
// fields of the values it asked for show the stored ones again.
void reportFailedWrite(const std::exception &error,
                       const DesignerCore::ProjectModel &model,
                       std::span<const QmlModelIntegration::AskedValue> asked = {});

// The native object behind the inspector's QML panels: the canvas selection
// of the active page, the panel that fits it, the editors' models bound to it
// and the writes to every selected object, one transaction each.
class PropertyInspectorBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QmlModelIntegration::ProjectObjectValue projectObject READ projectObject BINDABLE bindableProjectObject FINAL)
    Q_PROPERTY(bool hasSelection READ hasSelection BINDABLE bindableHasSelection FINAL)
    Q_PROPERTY(bool isMultiSelection READ isMultiSelection BINDABLE bindableIsMultiSelection FINAL)
    Q_PROPERTY(QUrl selectionUrl READ selectionUrl BINDABLE bindableSelectionUrl FINAL)
    Q_PROPERTY(SelectionTrait selectionTrait READ selectionTrait BINDABLE bindableSelectionTrait FINAL)
    // Every selected object is in the page's hidden set or below one of its
    // members, so the canvas does not draw it.
    Q_PROPERTY(bool selectionHidden READ selectionHidden BINDABLE bindableSelectionHidden FINAL)
    // Some selected object is a member of the hidden set itself: Show has
    // something to take back.
    Q_PROPERTY(bool selectionInHiddenSet READ selectionInHiddenSet BINDABLE bindableSelectionInHiddenSet FINAL)

public:
    // The node kind the whole selection shares, for QML; None when mixed.
    enum class SelectionTrait : qint64 {
        None = qint64(DesignerCore::NodeKind::None),
        Frame = qint64(DesignerCore::NodeKind::Frame),
        ExportedOnlyComponent = qint64(DesignerCore::NodeKind::ExportedOnlyComponent),
        Component = qint64(DesignerCore::NodeKind::Component),
        Object = qint64(DesignerCore::NodeKind::Object),
        Page = qint64(DesignerCore::NodeKind::Page),
        PageGroup = qint64(DesignerCore::NodeKind::PageGroup),
    };
    Q_ENUM(SelectionTrait)
    static constexpr SelectionTrait selectionTraitOf(DesignerCore::NodeKind kind) { return SelectionTrait(qint64(kind)); }

    explicit PropertyInspectorBackend(DesignerCore::ProjectModel *model, QObject *parent = nullptr);
    ~PropertyInspectorBackend() override;

    Q_INVOKABLE PropertyInspector::PropertyInspectorPaintModel *paintModel(const QString &colorPropertyName,
                                                                           const QString &gradientPropertyName);
    Q_INVOKABLE PropertyInspector::PropertyInspectorImageModel *imageModel();
    Q_INVOKABLE PropertyInspector::PropertyInspectorAlignDistribute *alignDistribute();
    // A stored text as the rich-text editor may show it: the editor reads the
    // local pictures its markup names and lays out its tables on the
    // program's own thread, and would be held by a FIFO, a terminal or an SVG
    // past the limit among them, or by tables nested deep.
    Q_INVOKABLE QString textAsShown(const QString &text) const;

    Q_INVOKABLE void set(const QString &description, const QList<QmlModelIntegration::PropertySetValue> &propertySets);
    Q_INVOKABLE void setMerged(const QString &description,
                               const QList<QmlModelIntegration::PropertySetValue> &propertySets);
    Q_INVOKABLE void reset(const QString &description,
                           const QList<QmlModelIntegration::ProjectPropertyValue> &properties);
    Q_INVOKABLE void setPropertyValueToAllSelectedItems(const QString &description,
                                                        Ids::PropertyId propertyId,
                                                        const QVariant &value,
                                                        bool merge = false);
    Q_INVOKABLE void resetToAllSelectedItems(const QString &description, Ids::PropertyId propertyId);
    Q_INVOKABLE void resetToAllSelectedItemsMerged(const QString &description, Ids::PropertyId propertyId);
    Q_INVOKABLE void setEnumeratorToAllSelectedObject(Ids::PropertyId propertyId,
                                                      QmlModelIntegration::QmlEnumerations::Enumerator enumerator);
    // Hide or Show of the selected objects, as the canvas and layer menus do
    // it: the page's hidden set, never their `visible`.
    Q_INVOKABLE void setSelectionHidden(bool hidden);
    // The Visibility switch: writes `visible` of the selected objects in one
    // step; making them visible also shows those the page hides itself, so
    // a layer hidden either way is brought back.
    Q_INVOKABLE void setSelectionVisible(bool visible);

    void clearSelection();
    void updateSelection();
    void setActivePage(DesignerCore::NodeId page);
    void rebuild(std::span<const DesignerCore::NodeId> ids);
    void resetSelection();
    void bindModels(Ids::ObjectId object);
    void refreshHidden();

    void setPanelWidget(QWidget *widget);
    QWidget *panelWidget() const { return m_panelWidget; }
    Assets::AssetsContentReader &contentReader() { return m_contentReader; }
    DesignerCore::ProjectModel *projectModel() const { return m_projectModel; }
    const std::vector<Ids::ObjectId> &selectedIds() const { return m_selectedIds; }
    DesignerCore::NodeId activePage() const { return m_activePage; }

    QmlModelIntegration::ProjectObjectValue projectObject() const { return m_projectObject.value(); }
    bool hasSelection() const { return m_hasSelection.value(); }
    bool isMultiSelection() const { return m_isMultiSelection.value(); }
    QUrl selectionUrl() const { return m_selectionUrl.value(); }
    SelectionTrait selectionTrait() const { return m_selectionTrait.value(); }
    bool selectionHidden() const { return m_selectionHidden.value(); }
    bool selectionInHiddenSet() const { return m_selectionInHiddenSet.value(); }
    QBindable<QmlModelIntegration::ProjectObjectValue> bindableProjectObject() { return &m_projectObject; }
    QBindable<bool> bindableHasSelection() { return &m_hasSelection; }
    QBindable<bool> bindableIsMultiSelection() { return &m_isMultiSelection; }
    QBindable<QUrl> bindableSelectionUrl() { return &m_selectionUrl; }
    QBindable<SelectionTrait> bindableSelectionTrait() { return &m_selectionTrait; }
    QBindable<bool> bindableSelectionHidden() { return &m_selectionHidden; }
    QBindable<bool> bindableSelectionInHiddenSet() { return &m_selectionInHiddenSet; }

    // Reactions the observer forwards.
    void propertyChanged(Ids::PropertyId property);
    void propertyRemoved(Ids::PropertyId property);
    void instanceColorChanged(Ids::PropertyId property, const QColor &rendered);
    void nodesChanged(std::span<const DesignerCore::NodeId> nodes);
    void nodesRemoved(const DesignerCore::NodeRemoval &removal);
    void changesBegan();
    void changesEnded();
    void assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes);

    // The panel file of a type: the first panel type in its chain.
    static QString panelFile(DesignerCore::ProjectModel &model, Ids::TypeId type);

private:
    struct PaintModelEntry
    {
        std::string colorPropertyName;
        std::string gradientPropertyName;
        PropertyInspectorPaintModel *model;
    };

    // `asked` holds the declarations and values the change writes to every
    // selected object.
    template<typename Change>
    void writeToAll(const QString &description,
                    bool merged,
                    std::span<const std::pair<Ids::PropertyDeclarationId, QVariant>> asked,
                    Change change);
    void writeSets(const QString &description,
                   const QList<QmlModelIntegration::PropertySetValue> &propertySets,
                   bool merged);
    void markPaintModelsLoading();
    Ids::TypeId commonType() const;
    std::vector<Ids::ObjectId> objectsWith(const std::vector<Ids::ObjectId> &selection,
                                           Ids::PropertyDeclarationId declaration) const;

    DesignerCore::ProjectModel *m_projectModel;
    QPointer<QWidget> m_panelWidget;
    Assets::AssetsContentReader m_contentReader;
    std::vector<PaintModelEntry> m_paintModels;
    std::unique_ptr<PropertyInspectorImageModel> m_imageModel;
    std::unique_ptr<PropertyInspectorAlignDistribute> m_alignDistribute;
    std::vector<Ids::ObjectId> m_selectedIds;
    DesignerCore::NodeId m_activePage;
    Q_OBJECT_BINDABLE_PROPERTY(PropertyInspectorBackend, QmlModelIntegration::ProjectObjectValue, m_projectObject)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PropertyInspectorBackend, bool, m_hasSelection, false)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PropertyInspectorBackend, bool, m_isMultiSelection, false)
    Q_OBJECT_BINDABLE_PROPERTY(PropertyInspectorBackend, QUrl, m_selectionUrl)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PropertyInspectorBackend, SelectionTrait, m_selectionTrait, SelectionTrait::None)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PropertyInspectorBackend, bool, m_selectionHidden, false)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PropertyInspectorBackend, bool, m_selectionInHiddenSet, false)
};

// The back end's ear on the project model.
class PropertyInspectorObserver final : public DesignerCore::ProjectModelObserver
{
public:
    explicit PropertyInspectorObserver(PropertyInspectorBackend *backend)
        : m_backend(backend)
    {}

    void nodesCreated(std::span<const DesignerCore::NodeId> nodes) override;
    void componentsChanged(std::span<const DesignerCore::ComponentId> components) override;
    void nodesRemoved(const DesignerCore::NodeRemoval &removal) override;
    void nodesMoved(std::span<const DesignerCore::NodeMove> moves) override;
    void selectionChanged(DesignerCore::SelectionKind kind,
                          DesignerCore::NodeId scope,
                          std::span<const DesignerCore::NodeId> selection,
                          std::span<const DesignerCore::NodeId> added,
                          std::span<const DesignerCore::NodeId> removed) override;
    void propertyChanged(DesignerCore::PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override;
    void propertyRemoved(DesignerCore::PropertyId property) override;
    void instanceValueChanged(DesignerCore::PropertyId property,
                              const QmlPuppetCommunication::PropertyValue &value) override;
    void assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes) override;
    void projectAttached() override;
    void projectDetached() override;
    void transactionBegan() override;
    void transactionEnded() override;
    void transactionRolledBack() override;

private:
    PropertyInspectorBackend *m_backend;
};

} // namespace PropertyInspector
