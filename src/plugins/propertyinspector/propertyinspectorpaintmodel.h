#pragma once

#include <designercore/model/modelids.h>

#include <paintmodel.h>

#include <QHash>
#include <QtQmlIntegration/qqmlintegration.h>

#include <span>
#include <string>

namespace DesignerCore {
class ProjectModel;
}

namespace PropertyInspector {

// The paint editor bound to one paint of the selected object: its colour
// property or the gradient object held in its gradient property. Loads the
// project into the editor and writes the editor's changes back, each as one
// undoable step. Gradient geometry is stored in pixels and edited as
// fractions of the object's size.
class PropertyInspectorPaintModel : public QmlComponents::PaintModel
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged FINAL)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged FINAL)

public:
    PropertyInspectorPaintModel(DesignerCore::ProjectModel *model,
                                std::string colorPropertyName,
                                std::string gradientPropertyName,
                                QObject *parent = nullptr);

    bool available() const { return m_colorPropertyId.isValid(); }
    bool exists() const;

    void setObject(Ids::ObjectId object);
    Ids::ObjectId object() const { return m_objectId; }
    // An open editor holds the model on its object: a selection that moves
    // elsewhere meanwhile is followed once the editor lets go, so that what
    // the editor still commits lands on the object it was opened for.
    Q_INVOKABLE void hold();
    Q_INVOKABLE void release();
    bool isHeld() const { return m_held; }
    // The held object is gone: the hold ends with it, and nothing more is
    // written to it.
    void dropHeldObject();
    void reload();
    void propertyChanged(Ids::PropertyId property);
    void propertyRemoved(Ids::PropertyId property);
    // The render process reported a value: an unset colour follows it.
    void instanceValueChanged(Ids::PropertyId property, const QColor &rendered);
    void nodeChanged(Ids::NodeId node);
    // Stops created, removed or moved: reloads the stops when one of them,
    // or the gradient itself, is listed; within a change of the project,
    // once at its end, as an agent's call may make each stop on its own.
    void nodesChanged(std::span<const Ids::NodeId> nodes);
    void changesBegan() { m_inChanges = true; }
    void changesEnded();
    void setLoading(bool loading) { m_loading = loading; }
    bool isLoading() const { return m_loading; }
    bool isWriting() const { return m_writing; }
    Ids::ObjectId gradientObject() const { return gradientObjectId(); }

signals:
    void availableChanged();
    void existsChanged();
    // The selection left the held object; the editor should close.
    void heldObjectLeft();

private:
    void bind(Ids::ObjectId object);
    bool isBound() const;
    Ids::ObjectId gradientObjectId() const;
    void loadColor();
    void loadGradientParameters();
    void loadGradient();
    void reloadStopsKeepingSelection();
    QSizeF objectSize() const;
    double readDouble(Ids::ObjectId object, Ids::PropertyDeclarationId declaration) const;
    void setPaintTypeLoading(PaintType type);
    void announceAvailable(bool before);
    void storeStopIds(Ids::ObjectId gradient);
    int stopRow(Ids::NodeId stop);
    Ids::ObjectId createGradient();

    template<typename Write>
    void write(const char *description, bool merged, Write &&change);
    // For the fields that write at a focus loss; the change holds what it
    // writes.
    template<typename Write>
    void writeOnceFree(const char *description, bool merged, Write change);

    void writeColor();
    void writePaintType();
    void writeGradientType();
    void writeStopsInserted(int first, int last);
    void writeStopsRemoved(int first, int last);
    void writeStopsChanged(int first, int last, const QList<int> &roles);
    void writeLinear();
    void writeRadial();
    void writeConical();

    DesignerCore::ProjectModel *m_projectModel;
    std::string m_colorPropertyName;
    std::string m_gradientPropertyName;
    Ids::ObjectId m_objectId;
    Ids::PropertyId m_colorPropertyId;
    Ids::PropertyId m_gradientPropertyId;
    Ids::ObjectId m_gradientObjectId;
    Ids::ObjectId m_wantedObject;
    bool m_held = false;
    bool m_available = false;
    bool m_loading = false;
    bool m_writing = false;
    // The row of each stop object, made again after the rows change: an
    // agent's call may change every stop, each looked for among them all.
    QHash<int, int> m_stopRows;
    bool m_stopRowsKnown = false;
    bool m_inChanges = false;
    bool m_stopsStale = false;
};

} // namespace PropertyInspector
