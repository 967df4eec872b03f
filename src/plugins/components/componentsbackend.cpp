/*
 * Backs the components view: it leads from a component to the page holding it, and gives QML the
 * section indexes and the grid toggle. The component is chosen first through setMenuComponent(),
 * which stores it in the action; goToMainComponent() then looks up its page and changes the active
 * page and the selection in one transaction. Errors end in a message box here and do not travel on
 * to the caller.
 */
#include "componentsbackend.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <projectmanagement/failurereason.h>

#include <utils/dialogparent.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include <exception>
#include <format>

namespace Components {

namespace {

Q_LOGGING_CATEGORY(componentsLog, "zel.components")

// The page a component's node lies on directly, not through a property;
// none otherwise.
DesignerCore::NodeId pageOf(const DesignerCore::ProjectModel &projectModel, DesignerCore::ComponentId component)
{
    const DesignerCore::ProjectStorageInterface *storage = projectModel.projectStorage();
    if (!storage || !component.isValid())
        return {};
    const DesignerCore::NodeRecord record = storage->fetchNode(component);
    // An invalid id in the record means that the node was not found. The property check comes
    // before parentNode(), as such a parent is no page.
    if (!record.id.isValid() || DesignerCore::isPropertyParent(record.parent))
        return {};
    const DesignerCore::NodeId parent = record.parentNode();
    if (DesignerCore::nodeKindOfId(parent) != DesignerCore::NodeKind::Page)
        return {};
    return parent;
}

// Logged, and shown: the user chose the command and sees nothing happen otherwise.
void reportGoToFailure(const std::exception &error)
{
    qCWarning(componentsLog) << "Go to Main Component failed:" << error.what();
    QMessageBox box(QMessageBox::Warning,
                    QCoreApplication::translate("Components::GoToMainComponentAction", "Go to Main Component"),
                    QCoreApplication::translate("Components::GoToMainComponentAction",
                                                "The main component could not be shown: %1")
                        .arg(QString::fromStdString(ProjectManagement::failureReason(error))),
                    QMessageBox::Ok, Utils::dialogParent());
    // The reason may hold characters that look like markup; without this Qt could guess rich text
    // and swallow them.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

InsertInstanceAction::InsertInstanceAction() = default;

GoToMainComponentAction::GoToMainComponentAction(DesignerCore::ProjectModel *projectModel)
    : m_projectModel(projectModel)
{}

void GoToMainComponentAction::goToMainComponent()
{
    // Copied, so the command keeps to one component even if menuComponent is set again while it
    // runs.
    const DesignerCore::ComponentId component = menuComponent;
    DesignerCore::NodeId page;
    try {
        // Looked up before the transaction starts, so a component without a page leaves no undo
        // step.
        page = pageOf(*m_projectModel, component);
    } catch (const std::exception &error) {
        reportGoToFailure(error);
        return;
    }
    if (!page.isValid())
        return;

    // A failure must not reach the event loop: roll back and say why.
    try {
        m_projectModel->transact(std::format("Go to main component {}", component), [&] {
            // With the page already active, its activation and the page selection stay as they are
            // and only the node selection is replaced.
            if (m_projectModel->activePage() != page) {
                m_projectModel->setActivePage(page);
                const DesignerCore::NodeId pages[] = {page};
                m_projectModel->selectPages(pages);
            }
            const DesignerCore::NodeId nodes[] = {component};
            m_projectModel->replaceSelection(page, nodes);
        });
    } catch (const std::exception &error) {
        // A step the file could not take has been shown with its reason.
        if (!m_projectModel->saveFailureWasReported(error))
            reportGoToFailure(error);
    }
}

ComponentsBackend::ComponentsBackend(QAbstractItemModel *model, GoToMainComponentAction *goToAction)
    : m_model(model)
    , m_goToAction(goToAction)
{}

QModelIndex ComponentsBackend::sectionIndex(int row) const
{
    return m_model->index(row, 0, {});
}

void ComponentsBackend::toggleViewMode()
{
    // setValue() notifies the bindings on gridView, and it removes a binding that was set on the
    // property itself.
    m_gridView.setValue(!m_gridView.value());
}

void ComponentsBackend::setMenuComponent(int componentId)
{
    // The number is not checked here; pageOf() turns an invalid id away when the command runs.
    m_goToAction->menuComponent = DesignerCore::ComponentId::create(componentId);
}

} // namespace Components
