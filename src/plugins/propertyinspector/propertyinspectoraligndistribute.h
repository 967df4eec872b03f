#pragma once

#include <designercore/model/modelids.h>

#include <QObject>

#include <vector>

namespace DesignerCore {
class ProjectModel;
}

namespace PropertyInspector {

// Aligns the selected items that share the first one's parent to a common
// edge or centre line, or spaces them evenly; one undoable step each.
class PropertyInspectorAlignDistribute : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canAlign READ canAlign NOTIFY canAlignChanged FINAL)
    Q_PROPERTY(bool canDistribute READ canDistribute NOTIFY canDistributeChanged FINAL)

public:
    enum AlignTarget { Left = 0, CenterH = 1, Right = 2, Top = 3, CenterV = 4, Bottom = 5 };
    Q_ENUM(AlignTarget)
    enum SpacingDirection { Horizontal = 0, Vertical = 1 };
    Q_ENUM(SpacingDirection)

    explicit PropertyInspectorAlignDistribute(DesignerCore::ProjectModel *model, QObject *parent = nullptr);

    bool canAlign() const { return m_selection.size() >= 2; }
    bool canDistribute() const { return m_selection.size() >= 3; }

    void setSelection(const std::vector<Ids::ObjectId> &ids);

    Q_INVOKABLE void align(PropertyInspector::PropertyInspectorAlignDistribute::AlignTarget target);
    Q_INVOKABLE void distributeSpacing(PropertyInspector::PropertyInspectorAlignDistribute::SpacingDirection direction);

signals:
    void canAlignChanged();
    void canDistributeChanged();

private:
    DesignerCore::ProjectModel *m_projectModel;
    std::vector<Ids::ObjectId> m_selection;
};

} // namespace PropertyInspector
