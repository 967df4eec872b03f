/*
 * Keeps the inspector's QML panels in step with the canvas selection of the active page and writes
 * edits back to the project model. Selection and page changes come in through the observer and end
 * in rebuild, resetSelection or clearSelection, which refill the bindable properties and rebind
 * the editor models. Those models are created on first request from QML and take the current
 * selection at that moment, so later changes have to be pushed to them. Edits go the other way:
 * most invokables build a change and hand it to writeToAll, which runs it as one transaction over
 * a copy of the selection. The hidden state is worked out separately by refreshHidden, from the
 * page's hidden set and the ancestors of the selected objects.
 */
#include "propertyinspectorbackend.h"

#include "propertyinspectoraligndistribute.h"
#include "propertyinspectorimagemodel.h"
#include "propertyinspectorpaintmodel.h"

#include <designercore/model/ancestorwalk.h>
#include <designercore/projectmodel/hiddennodes.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/model/propertyvalue.h>
#include <qmlmodelintegration/projectpropertyvaluetype.h>
#include <qmlpuppetcommunication/localfiles.h>
#include <qmlmodelintegration/scripterrors.h>
#include <systemstorage/builtinids.h>

#include <QJSEngine>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <array>
#include <format>

namespace PropertyInspector {

namespace {

Q_LOGGING_CATEGORY(inspectorLog, "zel.propertyinspector")

using DesignerCore::NodeId;
using Ids::ObjectId;
using Ids::TypeId;

// Pairs a built-in type id with the panel shown for it. The id is held as a plain integer because
// panelFile both wraps it in a TypeId for the lookup and compares it with the internal id of the
// match.
struct PanelEntry
{
    int type;
    const char *file;
};

// Offered to the type lookup in this order.
constexpr std::array<PanelEntry, 8> panelTable{{
    {BuiltinIds::Type::Item, "ItemPanel.qml"},
    {BuiltinIds::Type::RectangleShape, "RectanglePanel.qml"},
    {BuiltinIds::Type::EllipseShape, "EllipsePanel.qml"},
    {BuiltinIds::Type::RegularPolygonShape, "PolygonPanel.qml"},
    {BuiltinIds::Type::StarShape, "StarPanel.qml"},
    {BuiltinIds::Type::Text, "TextPanel.qml"},
    {BuiltinIds::Type::TextInput, "TextInputPanel.qml"},
    {BuiltinIds::Type::Image, "ImagePanel.qml"},
}};

// An id outside the object range becomes an invalid ObjectId instead of being dropped, so a mapped
// selection keeps its length and order. Code that walks m_selectedIds therefore has to test
// isValid before asking the storage about an entry.
ObjectId objectIdOf(NodeId node)
{
    return Ids::isObjectRange(node.internalId()) ? ObjectId{node.internalId()} : ObjectId{};
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

QmlModelIntegration::ProjectObjectValue emptySelectionData()
{
    return QmlModelIntegration::ProjectObjectValue{};
}

void reportFailedWrite(const std::exception &error,
                       const DesignerCore::ProjectModel &model,
                       std::span<const QmlModelIntegration::AskedValue> asked)
{
    // The fields go back to their stored values whether or not a script takes the error; the log
    // is used only when no running script did.
    QmlModelIntegration::showStoredValuesAgain(model, asked);
    if (!QmlModelIntegration::reportToRunningScript(error, model))
        qCWarning(inspectorLog) << "The property inspector could not write:" << error.what();
}

PropertyInspectorBackend::PropertyInspectorBackend(DesignerCore::ProjectModel *model, QObject *parent)
    : QObject(parent)
    , m_projectModel(model)
    , m_contentReader(model)
{
    // The reader stays detached until updateSelection attaches it, which happens when the observer
    // hears of a project.
    m_contentReader.setAttached(false);
    m_projectObject.setValueBypassingBindings(emptySelectionData());
}

PropertyInspectorBackend::~PropertyInspectorBackend()
{
    // Bypassing the bindings changes the values without notifying, so no QML binding is evaluated
    // against an object that is half torn down.
    m_selectionUrl.setValueBypassingBindings({});
    m_projectObject.setValueBypassingBindings(emptySelectionData());
    m_selectedIds.clear();
    m_alignDistribute.reset();
    m_imageModel.reset();
    // Paint models are held by raw pointer, so they are deleted by hand here, before the list that
    // names them is cleared. Deleting a QObject child also takes it off its parent's list, so the
    // QObject destructor does not delete it a second time.
    for (PaintModelEntry &entry : m_paintModels)
        delete entry.model;
    m_paintModels.clear();
}

// Hands out one model per pair of colour and gradient names: a second request with the same two
// names gets the existing model, while the same colour name with another gradient name makes a new
// one. The entries stay until the backend is destroyed.
PropertyInspectorPaintModel *PropertyInspectorBackend::paintModel(const QString &colorPropertyName,
                                                                  const QString &gradientPropertyName)
{
    const std::string colorName = utf8(colorPropertyName);
    const std::string gradientName = utf8(gradientPropertyName);
    for (const PaintModelEntry &entry : m_paintModels) {
        if (entry.colorPropertyName == colorName && entry.gradientPropertyName == gradientName)
            return entry.model;
    }
    auto *model = new PropertyInspectorPaintModel(m_projectModel, colorName, gradientName, this);
    // A QObject returned from an invokable can otherwise become the property of the JavaScript
    // garbage collector, which would delete it while m_paintModels still points to it.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    // A model created after the selection was set has missed bindModels, so it is bound to the
    // first selected object here.
    if (!m_selectedIds.empty())
        model->setObject(m_selectedIds.front());
    m_paintModels.push_back({colorName, gradientName, model});
    return model;
}

PropertyInspectorImageModel *PropertyInspectorBackend::imageModel()
{
    // Created on first use. The widget and the selection known by now are passed on at once; later
    // ones arrive through setPanelWidget and bindModels.
    if (!m_imageModel) {
        m_imageModel = std::make_unique<PropertyInspectorImageModel>(m_projectModel, this);
        QJSEngine::setObjectOwnership(m_imageModel.get(), QJSEngine::CppOwnership);
        m_imageModel->setDialogParent(m_panelWidget);
        if (!m_selectedIds.empty() && m_selectedIds.front().isValid())
            m_imageModel->setObject(m_selectedIds.front());
    }
    return m_imageModel.get();
}

QString PropertyInspectorBackend::textAsShown(const QString &text) const
{
    // The editor shows the text as rich text, whose reader opens what it names.
    QmlPuppetCommunication::guardFileOpening();
    return QmlPuppetCommunication::textAsShown(text);
}

PropertyInspectorAlignDistribute *PropertyInspectorBackend::alignDistribute()
{
    if (!m_alignDistribute) {
        m_alignDistribute = std::make_unique<PropertyInspectorAlignDistribute>(m_projectModel, this);
        QJSEngine::setObjectOwnership(m_alignDistribute.get(), QJSEngine::CppOwnership);
        // Unlike the paint and image models, which follow the first selected object, this one
        // works on the whole selection. That is why bindModels leaves it out and rebuild updates
        // it separately.
        m_alignDistribute->setSelection(m_selectedIds);
    }
    return m_alignDistribute.get();
}

void PropertyInspectorBackend::setPanelWidget(QWidget *widget)
{
    // Held in a QPointer, so it reads as null once the widget is destroyed. It is also kept for an
    // image model that is created later.
    m_panelWidget = widget;
    if (m_imageModel)
        m_imageModel->setDialogParent(widget);
}

using Selection = std::vector<ObjectId>;

// One transaction over every selected object. An exception rolls it back
// and is reported, never thrown on: the callers are QML and editor signals,
// and an exception must not cross the QML engine or the event loop.
// The change gets the selection as it was asked for: a field writes at its
// focus loss, and while another writer holds the project (an agent's call
// that lets events through) the write waits until that writer is done.
template<typename Change>
void PropertyInspectorBackend::writeToAll(const QString &description,
                                          bool merged,
                                          std::span<const std::pair<Ids::PropertyDeclarationId, QVariant>> asked,
                                          Change change)
{
    // Everything is captured by value because the write may run after this call has returned: the
    // span in `asked` may point to a caller's local array, and m_selectedIds may have changed by
    // then. The closure is not mutable, so a change passed in must be callable as const.
    auto write = [this, description, merged, asked = std::vector(asked.begin(), asked.end()),
                  selection = m_selectedIds, change = std::move(change)] {
        DesignerCore::ProjectModel &model = *m_projectModel;
        try {
            model.transact(utf8(description),
                           [&] { change(model, selection); },
                           DesignerCore::ProjectModelTransaction::merging(merged));
        } catch (const std::exception &error) {
            std::vector<QmlModelIntegration::AskedValue> values;
            // Pairs each object of the selection with each asked declaration, so 2 objects and 3
            // declarations give 6 values to show again. Objects that objectsWith would leave out
            // of the write are included too.
            for (ObjectId object : selection) {
                for (const auto &[declaration, value] : asked)
                    values.push_back({Ids::PropertyId{object, declaration}, value});
            }
            reportFailedWrite(error, model, values);
        }
    };
    // The write runs right here unless writeOnceProjectIsFree reports that it has taken it over,
    // so it must not be called again after a true result.
    if (!DesignerCore::writeOnceProjectIsFree(*m_projectModel, this, write))
        write();
}

// The selected objects whose type has the declaration. A mixed selection
// shows the properties of its first object; the model refuses one of them
// on an object without it, which would fail the change for all.
std::vector<ObjectId> PropertyInspectorBackend::objectsWith(const std::vector<ObjectId> &selection,
                                                           Ids::PropertyDeclarationId declaration) const
{
    // An unknown declaration is the model's to refuse.
    if (selection.size() < 2 || !DesignerCore::isKnownPropertyDeclarationId(declaration))
        return selection;
    DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    const std::optional<DesignerCore::PropertyDeclarationRecord> record = storage.fetchPropertyDeclaration(declaration);
    // Without a record or a valid owner type there is nothing to filter by, so the selection goes
    // on unchanged and the model decides.
    if (!record || !record->ownerTypeId.isValid())
        return selection;
    // Remembers the answer per type, so that the prototype chain is fetched once for each distinct
    // type. For a selection of types R, T, R and a declaration owned by R, two chains are fetched
    // and the first and third objects are kept.
    std::vector<std::pair<TypeId, bool>> known;
    std::vector<ObjectId> objects;
    objects.reserve(selection.size());
    for (ObjectId object : selection) {
        const TypeId type = object.isValid() ? storage.objectType(object) : TypeId{};
        auto found = std::ranges::find(known, type, &std::pair<TypeId, bool>::first);
        if (found == known.end()) {
            const DesignerCore::TypeIds chain = type.isValid() ? storage.typeAndPrototypeIds(type)
                                                               : DesignerCore::TypeIds{};
            known.emplace_back(type, std::ranges::find(chain, record->ownerTypeId) != chain.end());
            // Appending may move the vector's storage, which invalidates the iterator from the
            // search, so it is taken anew from the end.
            found = std::prev(known.end());
        }
        // An id that is no object stays, for the model to refuse as before.
        if (found->second || !object.isValid())
            objects.push_back(object);
    }
    return objects;
}

// Shared by set and setMerged, which differ only in the merge flag. The sets are applied in list
// order within one transaction, so a failure in one of them undoes those before it.
void PropertyInspectorBackend::writeSets(const QString &description,
                                         const QList<QmlModelIntegration::PropertySetValue> &propertySets,
                                         bool merged)
{
    std::vector<std::pair<Ids::PropertyDeclarationId, QVariant>> asked;
    for (const QmlModelIntegration::PropertySetValue &set : propertySets) {
        // A removal asks for no value, so it adds nothing to the list of values whose fields are
        // refreshed after a failure.
        if (!set.removes())
            asked.emplace_back(set.property().propertyId().declarationId(), set.value().toVariant());
    }
    writeToAll(description, merged, asked, [=, this](DesignerCore::ProjectModel &model, const Selection &selection) {
        for (const QmlModelIntegration::PropertySetValue &set : propertySets) {
            const Ids::PropertyDeclarationId declaration = set.property().propertyId().declarationId();
            // Removals go to the whole selection, while writes go only to the objects whose type
            // has the declaration.
            if (set.removes()) {
                for (ObjectId object : selection)
                    model.resetProperty(Ids::PropertyId{object, declaration});
            } else {
                for (ObjectId object : objectsWith(selection, declaration))
                    model.writeProperty(Ids::PropertyId{object, declaration}, set.value());
            }
        }
    });
}

void PropertyInspectorBackend::set(const QString &description,
                                   const QList<QmlModelIntegration::PropertySetValue> &propertySets)
{
    writeSets(description, propertySets, false);
}

void PropertyInspectorBackend::setMerged(const QString &description,
                                         const QList<QmlModelIntegration::PropertySetValue> &propertySets)
{
    writeSets(description, propertySets, true);
}

void PropertyInspectorBackend::reset(const QString &description,
                                     const QList<QmlModelIntegration::ProjectPropertyValue> &properties)
{
    // The list is copied into the closure because a write that has to wait outlives the caller's
    // arguments. No asked values are passed, as a reset has none.
    writeToAll(description, false, {}, [=](DesignerCore::ProjectModel &model, const Selection &selection) {
        for (const QmlModelIntegration::ProjectPropertyValue &property : properties) {
            const Ids::PropertyDeclarationId declaration = property.propertyId().declarationId();
            for (ObjectId object : selection)
                model.resetProperty(Ids::PropertyId{object, declaration});
        }
    });
}

// Only the declaration part of propertyId is used; its object part is replaced by the selected
// objects in turn. The call therefore writes to the selection even if the id names some other
// object.
void PropertyInspectorBackend::setPropertyValueToAllSelectedItems(const QString &description,
                                                                  Ids::PropertyId propertyId,
                                                                  const QVariant &value,
                                                                  bool merge)
{
    // This array ends with the call. That is enough, because writeToAll copies it into its closure
    // before any waiting starts.
    const std::pair<Ids::PropertyDeclarationId, QVariant> asked[] = {{propertyId.declarationId(), value}};
    writeToAll(description, merge, asked, [=, this](DesignerCore::ProjectModel &model, const Selection &selection) {
        for (ObjectId object : objectsWith(selection, propertyId.declarationId()))
            model.writeProperty(Ids::PropertyId{object, propertyId.declarationId()}, value);
    });
}

// Differs from resetToAllSelectedItemsMerged only in the merge flag. As with the other resets, the
// selection is not filtered by type.
void PropertyInspectorBackend::resetToAllSelectedItems(const QString &description, Ids::PropertyId propertyId)
{
    writeToAll(description, false, {}, [=](DesignerCore::ProjectModel &model, const Selection &selection) {
        for (ObjectId object : selection)
            model.resetProperty(Ids::PropertyId{object, propertyId.declarationId()});
    });
}

void PropertyInspectorBackend::resetToAllSelectedItemsMerged(const QString &description, Ids::PropertyId propertyId)
{
    writeToAll(description, true, {}, [=](DesignerCore::ProjectModel &model, const Selection &selection) {
        for (ObjectId object : selection)
            model.resetProperty(Ids::PropertyId{object, propertyId.declarationId()});
    });
}

void PropertyInspectorBackend::setEnumeratorToAllSelectedObject(Ids::PropertyId propertyId,
                                                                QmlModelIntegration::QmlEnumerations::Enumerator enumerator)
{
    const Ids::EnumeratorId entry = QmlModelIntegration::enumerationEntry(enumerator);
    // An enumerator that has no entry is ignored before a transaction is opened, so nothing is
    // written or reported.
    if (!entry.isValid())
        return;
    const QString description = QString::fromStdString(
        std::format("Set property {}", QmlModelIntegration::propertyIdText(propertyId)));
    setPropertyValueToAllSelectedItems(description, propertyId, QVariant::fromValue(entry), false);
}

// Changes the page's hidden set directly, without writeToAll, so the selection is read at the
// moment of the call. The hidden properties are not touched here; they follow when the observer
// receives the HiddenNodes change and calls refreshHidden.
void PropertyInspectorBackend::setSelectionHidden(bool hidden)
{
    std::vector<NodeId> nodes;
    for (ObjectId object : m_selectedIds) {
        if (object.isValid())
            nodes.push_back(object);
    }
    try {
        DesignerCore::setNodesHidden(*m_projectModel, m_activePage, nodes, hidden);
    } catch (const std::exception &error) {
        reportFailedWrite(error, *m_projectModel);
    }
}

void PropertyInspectorBackend::setSelectionVisible(bool visible)
{
    const Ids::PropertyDeclarationId declaration = BuiltinIds::Property::Item::visible;
    // The targets and the nodes to show are fixed now, not when the write runs, so a delayed write
    // still applies to what was selected when the switch was used.
    const std::vector<ObjectId> objects = objectsWith(m_selectedIds, declaration);
    std::vector<NodeId> shown;
    if (visible && m_activePage.isValid() && m_projectModel->hasProject()) {
        DesignerCore::SelectionNodeIds members = m_projectModel->projectStorage()->selection(
            DesignerCore::SelectionKind::HiddenNodes, m_activePage);
        // The binary search below needs sorted ids. This is a local copy, so sorting it does not
        // alter the stored set.
        std::ranges::sort(members);
        for (ObjectId object : m_selectedIds) {
            // Collects only selected objects that are members of the hidden set themselves. One
            // that is hidden through an ancestor is not added, and its ancestor stays hidden.
            if (object.isValid() && std::ranges::binary_search(members, NodeId{object}))
                shown.push_back(object);
        }
    }
    // The count is taken after filtering: three selected objects of which one has the property
    // still give the text that names that property. Zero or several targets get the general text.
    const std::string description = objects.size() == 1
                                        ? std::format("Set property {}", QmlModelIntegration::propertyIdText(
                                                                             Ids::PropertyId{objects.front(), declaration}))
                                        : std::string("set multiple property visible");
    const std::pair<Ids::PropertyDeclarationId, QVariant> asked[] = {{declaration, QVariant(visible)}};
    // The page is captured as well, so switching pages before a delayed write runs does not
    // redirect showNodes. The selection argument is left unnamed because the captured lists
    // replace it.
    writeToAll(QString::fromStdString(description), false, asked,
               [objects, shown, visible, declaration, page = m_activePage](DesignerCore::ProjectModel &model,
                                                                          const Selection &) {
        for (ObjectId object : objects)
            model.writeProperty(Ids::PropertyId{object, declaration}, QVariant(visible));
        // Runs in the same transaction as the property writes, so a failure in either step rolls
        // back both.
        if (!shown.empty())
            model.showNodes(page, shown);
    });
}

// Computes two answers in one pass: whether all selected objects are hidden, directly or through
// an ancestor, and whether at least one is a member of the set itself. If frame F is in the set
// and its child A is selected, the first is true and the second false; adding an object outside F
// makes the first false as well.
void PropertyInspectorBackend::refreshHidden()
{
    bool hidden = false;
    bool inSet = false;
    if (!m_selectedIds.empty() && m_activePage.isValid() && m_projectModel->hasProject()) {
        DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
        DesignerCore::SelectionNodeIds members = storage.selection(DesignerCore::SelectionKind::HiddenNodes,
                                                                   m_activePage);
        std::ranges::sort(members);
        const auto member = [&](NodeId node) { return std::ranges::binary_search(members, node); };
        // Starts as true only when there is something to check, since the loop can only turn it
        // off. An empty selection skips this block and stays not hidden.
        hidden = true;
        for (ObjectId object : m_selectedIds) {
            inSet = inSet || (object.isValid() && member(object));
            // Up to the page; a parent cycle of a damaged file ends the walk.
            bool under = object.isValid() && object != m_activePage && member(object);
            // A direct member needs no walk. An invalid object and the page itself are not walked
            // either and count as not hidden, which makes the result for the whole selection
            // false.
            if (!under && object.isValid() && object != m_activePage) {
                DesignerCore::walkAncestors(
                    object, [&](NodeId node) { return storage.parentNode(node); },
                    [&](NodeId node) {
                        // The page ends the walk before its own membership is tested, so only
                        // nodes strictly between the object and the page can hide it.
                        if (node == m_activePage)
                            return false;
                        under = member(node);
                        // Returning false stops the walk at the nearest hidden ancestor; the ones
                        // above it cannot change the answer.
                        return !under;
                    });
            }
            hidden = hidden && under;
        }
    }
    // Assigned once from finished locals, so that bindings do not react to intermediate results of
    // the loop.
    m_selectionHidden = hidden;
    m_selectionInHiddenSet = inSet;
}

// Called before the models are rebound, in rebuild and in clearSelection.
void PropertyInspectorBackend::markPaintModelsLoading()
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->setLoading(true);
}

// Goes further than resetSelection: it also forgets the active page and detaches the content
// reader. The page is cleared first, so refreshHidden at the end finds none and sets both hidden
// flags to false.
void PropertyInspectorBackend::clearSelection()
{
    m_activePage = {};
    m_hasSelection = false;
    markPaintModelsLoading();
    m_contentReader.setAttached(false);
    m_projectObject = emptySelectionData();
    m_selectedIds.clear();
    bindModels({});
    refreshHidden();
}

void PropertyInspectorBackend::updateSelection()
{
    // The reader is attached before the page is set, because setting the page rebuilds the
    // selection and binds the models.
    m_contentReader.setAttached(true);
    setActivePage(m_projectModel->activePage());
}

// The page is stored before the selection is read, since the hidden state is looked up under
// m_activePage. An invalid page or a model without a project ends in clearSelection.
void PropertyInspectorBackend::setActivePage(NodeId page)
{
    m_activePage = page;
    if (!page.isValid() || !m_projectModel->hasProject()) {
        clearSelection();
        return;
    }
    // The stored node selection is kept per page, so switching to a page brings up what is
    // selected on that page.
    const DesignerCore::SelectionNodeIds selection = m_projectModel->projectStorage()->selection(
        DesignerCore::SelectionKind::Nodes, page);
    rebuild(std::span<const NodeId>(selection.data(), std::size_t(selection.size())));
}

// Used when the page stays but nothing on it is selected. The active page and the content reader
// are left as they are, so the next selection on this page can be taken up directly.
void PropertyInspectorBackend::resetSelection()
{
    m_hasSelection = false;
    m_projectObject = emptySelectionData();
    m_selectedIds.clear();
    m_selectionTrait = SelectionTrait::None;
    bindModels({});
    refreshHidden();
}

// An invalid id, as in bindModels({}), leaves the models without an object to show.
void PropertyInspectorBackend::bindModels(ObjectId object)
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->setObject(object);
    if (m_imageModel)
        m_imageModel->setObject(object);
}

// Requires a non-empty selection, because it reads the first entry without a check; rebuild calls
// it only after storing one. The chains run from the type itself to its root, so they are compared
// from the back, where related types meet.
Ids::TypeId PropertyInspectorBackend::commonType() const
{
    DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    if (m_selectedIds.size() == 1)
        return m_selectedIds.front().isValid() ? storage.objectType(m_selectedIds.front()) : TypeId{};

    std::vector<DesignerCore::TypeIds> chains;
    chains.reserve(m_selectedIds.size());
    for (ObjectId object : m_selectedIds) {
        const TypeId type = object.isValid() ? storage.objectType(object) : TypeId{};
        // One object without a valid type leaves the selection without a common type, and
        // panelFile then falls back to InvalidPanel.qml.
        if (!type.isValid())
            return {};
        chains.push_back(storage.typeAndPrototypeIds(type));
    }
    // Limits the comparison to the shortest chain, so that indexing from the back cannot run past
    // the front of any chain.
    std::size_t shortest = chains.front().size();
    for (const auto &chain : chains)
        shortest = std::min(shortest, std::size_t(chain.size()));
    // The run of equal entries at the root end of all chains; its first
    // entry is the most derived type they share.
    std::size_t run = 0;
    // With the chains [C, B, A] and [D, A], shortest is 2. At run 0 both end in A; at run 1, B and
    // D differ and the loop stops with run at 1. The result is index 3 - 1 = 2 of the first chain,
    // which is A.
    for (; run < shortest; ++run) {
        const TypeId entry = chains.front()[chains.front().size() - 1 - run];
        if (!entry.isValid())
            break;
        const bool shared = std::ranges::all_of(chains, [&](const auto &chain) {
            return chain[chain.size() - 1 - run] == entry;
        });
        if (!shared)
            break;
    }
    if (run == 0)
        return {};
    return chains.front()[chains.front().size() - run];
}

QString PropertyInspectorBackend::panelFile(DesignerCore::ProjectModel &model, TypeId type)
{
    if (type.isValid() && model.hasProject()) {
        std::array<TypeId, panelTable.size()> candidates;
        for (std::size_t index = 0; index < panelTable.size(); ++index)
            candidates[index] = TypeId{panelTable[index].type};
        const TypeId match = model.projectStorage()->basedOnAny(type, candidates);
        // An id that equals no table entry, such as an invalid one for no match, falls through to
        // InvalidPanel.qml.
        for (const PanelEntry &entry : panelTable) {
            if (entry.type == match.internalId())
                return QString::fromLatin1(entry.file);
        }
    }
    return QStringLiteral("InvalidPanel.qml");
}

// The point where page changes, selection changes and node removals meet. The order matters:
// m_selectedIds must be replaced before commonType, refreshHidden and the trait check, which all
// read it.
void PropertyInspectorBackend::rebuild(std::span<const NodeId> ids)
{
    markPaintModelsLoading();
    std::vector<ObjectId> mapped;
    mapped.reserve(ids.size());
    for (NodeId id : ids)
        mapped.push_back(objectIdOf(id));

    if (mapped.empty() || !m_projectModel->hasProject()) {
        resetSelection();
        if (m_alignDistribute)
            m_alignDistribute->setSelection(m_selectedIds);
        return;
    }

    m_hasSelection = true;
    // Copied out now because `mapped` is moved into m_selectedIds below and must not be read after
    // that.
    const ObjectId first = mapped.front();
    m_projectObject = first.isValid() ? m_projectModel->projectObjectValue(first) : emptySelectionData();
    m_selectedIds = std::move(mapped);
    bindModels(first);

    DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    const auto traitOf = [&](ObjectId object) {
        return object.isValid() ? storage.nodeKind(object) : DesignerCore::NodeKind::None;
    };
    const DesignerCore::NodeKind trait = traitOf(first);
    // Starting at the second entry is valid because an empty selection has already returned. Two
    // frames keep the trait Frame, while a frame and a component give None.
    const bool mixed = std::any_of(m_selectedIds.begin() + 1, m_selectedIds.end(), [&](ObjectId object) {
        return traitOf(object) != trait;
    });
    m_selectionTrait = mixed ? SelectionTrait::None : selectionTraitOf(trait);

    m_isMultiSelection = m_selectedIds.size() > 1;
    m_selectionUrl = QUrl(panelFile(*m_projectModel, commonType()));
    refreshHidden();

    // Skipped while the model does not exist; alignDistribute passes the selection itself when it
    // creates one.
    if (m_alignDistribute)
        m_alignDistribute->setSelection(m_selectedIds);
}

void PropertyInspectorBackend::propertyChanged(Ids::PropertyId property)
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->propertyChanged(property);
    if (m_imageModel)
        m_imageModel->reload(property);
}

void PropertyInspectorBackend::propertyRemoved(Ids::PropertyId property)
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->propertyRemoved(property);
    if (m_imageModel)
        m_imageModel->reload(property);
}

// Goes only to the paint models; the image model has no part in rendered colours.
void PropertyInspectorBackend::instanceColorChanged(Ids::PropertyId property, const QColor &rendered)
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->instanceValueChanged(property, rendered);
}

void PropertyInspectorBackend::nodesChanged(std::span<const NodeId> nodes)
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->nodesChanged(nodes);
}

void PropertyInspectorBackend::changesBegan()
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->changesBegan();
}

void PropertyInspectorBackend::changesEnded()
{
    for (PaintModelEntry &entry : m_paintModels)
        entry.model->changesEnded();
}

// Works in two stages: first the paint models learn of the lost nodes, then the selection is
// cleaned up. The first stage must not depend on the selection, as a removed node can be a
// gradient stop that was never selected.
void PropertyInspectorBackend::nodesRemoved(const DesignerCore::NodeRemoval &removal)
{
    const auto removed = [&](NodeId node) {
        return std::ranges::find(removal.roots, node) != removal.roots.end()
               || std::ranges::find(removal.others, node) != removal.others.end();
    };
    // Stops removed under a bound gradient.
    std::vector<NodeId> all(removal.roots.begin(), removal.roots.end());
    all.insert(all.end(), removal.others.begin(), removal.others.end());
    nodesChanged(all);
    // A model can be held on an object that has left the selection, so the rebuild below would not
    // be sure to release it. Each held model is therefore checked against the removed nodes by its
    // own object.
    for (PaintModelEntry &entry : m_paintModels) {
        if (entry.model->isHeld() && entry.model->object().isValid() && removed(entry.model->object()))
            entry.model->dropHeldObject();
    }

    if (m_selectedIds.empty())
        return;
    // Losing the first object empties the whole selection, because the shown object and the bound
    // models follow it. With A, B, C selected, removing A leaves nothing selected, while removing
    // B leads to a rebuild with A and C.
    if (m_selectedIds.front().isValid() && removed(m_selectedIds.front())) {
        rebuild({});
        return;
    }
    // Later selected objects that went must not stay behind: every write
    // to all selected objects would fail on them.
    std::vector<NodeId> remaining;
    for (ObjectId object : m_selectedIds) {
        if (!object.isValid() || !removed(object))
            remaining.push_back(object);
    }
    // Equal sizes mean that no selected object was removed, so the panel is not rebuilt for
    // removals elsewhere.
    if (remaining.size() != m_selectedIds.size())
        rebuild(remaining);
}

void PropertyInspectorBackend::assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes)
{
    if (m_imageModel)
        m_imageModel->assetsChanged(changes);
}

void PropertyInspectorObserver::nodesCreated(std::span<const DesignerCore::NodeId> nodes)
{
    m_backend->nodesChanged(nodes);
}

void PropertyInspectorObserver::componentsChanged(std::span<const DesignerCore::ComponentId> components)
{
    // Copied because a span of component ids does not convert to a span of node ids, although each
    // id does.
    std::vector<DesignerCore::NodeId> nodes(components.begin(), components.end());
    m_backend->nodesChanged(nodes);
}

void PropertyInspectorObserver::nodesRemoved(const DesignerCore::NodeRemoval &removal)
{
    m_backend->nodesRemoved(removal);
}

void PropertyInspectorObserver::nodesMoved(std::span<const DesignerCore::NodeMove> moves)
{
    std::vector<DesignerCore::NodeId> nodes;
    for (const DesignerCore::NodeMove &move : moves) {
        nodes.push_back(move.node);
        // The previous parent is reported along with the moved node, as its list of children has
        // changed too.
        nodes.push_back(move.previousParent);
    }
    m_backend->nodesChanged(nodes);
    // Moved into or out of a hidden frame.
    m_backend->refreshHidden();
}

void PropertyInspectorObserver::selectionChanged(DesignerCore::SelectionKind kind,
                                                 DesignerCore::NodeId scope,
                                                 std::span<const DesignerCore::NodeId> selection,
                                                 std::span<const DesignerCore::NodeId>,
                                                 std::span<const DesignerCore::NodeId>)
{
    // For this kind the selection holds the active page itself. An empty selection or an id
    // outside the page range becomes an invalid node, which makes setActivePage clear everything.
    if (kind == DesignerCore::SelectionKind::ActivePage) {
        const DesignerCore::NodeId page = !selection.empty() && Ids::isPageRange(selection.front().internalId())
                                              ? selection.front()
                                              : DesignerCore::NodeId{};
        m_backend->setActivePage(page);
    } else if (kind == DesignerCore::SelectionKind::Nodes && scope == m_backend->activePage()) {
        // Selections on other pages are ignored here; setActivePage reads them from the storage
        // once their page becomes active.
        m_backend->rebuild(selection);
    } else if (kind == DesignerCore::SelectionKind::HiddenNodes && scope == m_backend->activePage()) {
        m_backend->refreshHidden();
    }
}

void PropertyInspectorObserver::propertyChanged(DesignerCore::PropertyId property,
                                                const QmlPuppetCommunication::PropertyValue &)
{
    m_backend->propertyChanged(property);
}

void PropertyInspectorObserver::propertyRemoved(DesignerCore::PropertyId property)
{
    m_backend->propertyRemoved(property);
}

void PropertyInspectorObserver::instanceValueChanged(DesignerCore::PropertyId property,
                                                     const QmlPuppetCommunication::PropertyValue &value)
{
    // Rendered values of other types are dropped, since only the paint models listen and they take
    // a colour.
    if (const auto *color = std::get_if<QColor>(&value))
        m_backend->instanceColorChanged(property, *color);
}

void PropertyInspectorObserver::assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes)
{
    m_backend->assetDisplayNamesChanged(changes);
}

void PropertyInspectorObserver::projectAttached()
{
    m_backend->updateSelection();
}

void PropertyInspectorObserver::projectDetached()
{
    m_backend->clearSelection();
}

void PropertyInspectorObserver::transactionBegan()
{
    m_backend->changesBegan();
}

void PropertyInspectorObserver::transactionEnded()
{
    m_backend->changesEnded();
}

// The hidden set as the model holds it again after a write the file refused.
void PropertyInspectorObserver::transactionRolledBack()
{
    m_backend->refreshHidden();
    // A rollback has to close what transactionBegan opened, just as transactionEnded does, or the
    // paint models would go on waiting for the end of the changes.
    m_backend->changesEnded();
}

} // namespace PropertyInspector
