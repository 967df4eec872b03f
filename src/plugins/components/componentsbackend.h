#pragma once

#include <designercore/model/modelids.h>
#include <utils/action.h>

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QProperty>

namespace Core {
class Command;
}

namespace DesignerCore {
class ProjectModel;
}

namespace Components {

// Registered with its text; nothing handles it yet.
class InsertInstanceAction : public Utils::Action
{
    Q_OBJECT

public:
    InsertInstanceAction();

    QPointer<Core::Command> command;
};

// Shows the page that holds menuComponent with the component selected, as
// one undo step. A component that does not lie directly on a page is left
// alone.
class GoToMainComponentAction : public Utils::Action
{
    Q_OBJECT

public:
    explicit GoToMainComponentAction(DesignerCore::ProjectModel *projectModel);

    void goToMainComponent();

    DesignerCore::ComponentId menuComponent;
    QPointer<Core::Command> command;

private:
    DesignerCore::ProjectModel *m_projectModel;
};

class ComponentsBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *componentsModel READ componentsModel CONSTANT FINAL)
    Q_PROPERTY(bool gridView READ gridView BINDABLE bindableGridView FINAL)

public:
    ComponentsBackend(QAbstractItemModel *model, GoToMainComponentAction *goToAction);

    QAbstractItemModel *componentsModel() const { return m_model; }
    bool gridView() const { return m_gridView; }
    QBindable<bool> bindableGridView() { return &m_gridView; }

    Q_INVOKABLE QModelIndex sectionIndex(int row) const;
    Q_INVOKABLE void toggleViewMode();
    // Component ids reach QML as plain numbers.
    Q_INVOKABLE void setMenuComponent(int componentId);

private:
    QAbstractItemModel *m_model;
    GoToMainComponentAction *m_goToAction;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ComponentsBackend, bool, m_gridView, false)
};

} // namespace Components
