/*
 * Builds the actions of the layers and pages trees and registers them as commands. Each set
 * connects its actions to one tree model, then hands itself to that model, and takes itself back
 * when destroyed. The sets own the actions, so a set has to live as long as anything can trigger
 * them. Registration is a separate step that needs a constructed set.
 */
#include "hierarchyactions.h"

#include "layerstreemodel.h"
#include "pagestreemodel.h"

#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>

#include <QCoreApplication>
#include <QTreeView>

namespace Hierarchy {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Zel::Hierarchy", text);
}

// Opens the name editor on the row the menu was opened on, never on the
// current row.
void editRememberedRow(const HierarchyAction &action)
{
    // The view is a QPointer and the index a persistent one: if the tree is gone or the row was
    // removed, nothing happens.
    if (action.view() && action.index.isValid())
        action.view()->edit(action.index);
}

} // namespace

HierarchyAction::HierarchyAction(QTreeView *view, QAbstractItemModel *model, QObject *parent)
    : Utils::Action(parent)
    , m_view(view)
    , m_model(model)
{}

// The model is the context object of each connection, so a handler is dropped once the model is
// destroyed. The handlers also reach into this struct, which is why it can't be copied.
LayersActions::LayersActions(QTreeView *view, LayersTreeModel &model)
    : view(view)
    , model(model)
    , deleteAction(view, &model)
    , selectAllAction(view, &model)
    , moveToPage(model)
    , renameAction(view, &model)
{
    deleteAction.setVisible(false);
    renameAction.setVisible(false);
    QObject::connect(&deleteAction, &QAction::triggered, &model, [this] {
        // The member is named through this, because plain "model" would mean the constructor's
        // parameter, which the lambda does not capture.
        runCommand("deleting layers", [this] { this->model.deleteNodes(); });
    });
    // The rows the tree shows, as its own Ctrl+A selects them.
    QObject::connect(&selectAllAction, &QAction::triggered, &model, [this] {
        if (QTreeView *tree = selectAllAction.view())
            tree->selectAll();
    });
    QObject::connect(&renameAction, &QAction::triggered, &model, [this] { editRememberedRow(renameAction); });
    // Comes last, so the model gets a set whose actions are all connected.
    model.setActions(this);
}

LayersActions::~LayersActions()
{
    // A replacement set may be built, and may have entered itself in the model, before this one is
    // destroyed. Clearing the pointer without the check would then cut off the new set.
    if (model.actions() == this)
        model.setActions(nullptr);
}

void LayersActions::registerCommands()
{
    // Delete and Select All are shared command ids, so they are bound to the layers context and
    // leave other contexts their own actions. Rename has an id of its own and sets no context
    // here.
    Core::CommandBuilder(nullptr, Core::Constants::DELETE_)
        .adoptContextAction(&deleteAction)
        .setContext(Core::Context(Utils::Id("ZizIdozivez::Hierarchy::Layers")));
    Core::CommandBuilder(nullptr, Core::Constants::SELECTALL)
        .adoptContextAction(&selectAllAction)
        .setContext(Core::Context(Utils::Id("ZizIdozivez::Hierarchy::Layers")));
    Core::CommandBuilder(nullptr, "Hierarchy.Layers.Rename")
        .adoptContextAction(&renameAction)
        .setCommandDescription(tr("Rename Layer"))
        .setText(tr("Rename"));
}

PagesActions::PagesActions(QTreeView *view, PagesTreeModel &model)
    : view(view)
    , model(model)
    , moveToGroup(model)
    , deleteAction(view, &model)
    , duplicateAction(view, &model)
    , addToNewGroupAction(view, &model)
    , renameAction(view, &model)
    , addPageAction(view, &model)
{
    deleteAction.setEnabled(false);
    PagesTreeModel *pages = &model;
    QObject::connect(&deleteAction, &QAction::triggered, pages, [this] {
        // The flag is read when the action triggers, not when it is connected, so one action
        // serves both pages and groups, depending on what was set last.
        runCommand("deleting pages", [this] { this->model.deleteSelected(deleteAction.pages); });
    });
    QObject::connect(&duplicateAction, &QAction::triggered, pages, [pages] { pages->duplicatePage(); });
    QObject::connect(&addToNewGroupAction, &QAction::triggered, pages, [pages] {
        runCommand("grouping pages", [pages] { pages->groupPages(0); });
    });
    QObject::connect(&renameAction, &QAction::triggered, pages, [this] { editRememberedRow(renameAction); });
    QObject::connect(&addPageAction, &QAction::triggered, pages, [pages] {
        runCommand("creating a page", [pages] { pages->createPage(); });
    });
    model.setActions(this);
}

PagesActions::~PagesActions()
{
    if (model.actions() == this)
        model.setActions(nullptr);
}

// The resulting commands are kept beside their actions in QPointers, which turn null if a command
// is destroyed. Delete, group and rename have texts that can change with what is selected, so they
// use UpdateText and carry a fixed description as well.
void PagesActions::registerCommands()
{
    {
        Core::CommandBuilder builder(nullptr, "Hierarchy.Pages.Delete");
        builder.adoptContextAction(&deleteAction)
            .setCommandDescription(tr("Delete Pages or Groups"))
            .setCommandAttribute(Core::Command::UpdateText)
            .setText(tr("Delete page"));
        deleteCommand = builder.command();
    }
    {
        Core::CommandBuilder builder(nullptr, "Hierarchy.Pages.Duplicate");
        builder.adoptContextAction(&duplicateAction).setText(tr("Duplicate page"));
        duplicateCommand = builder.command();
    }
    {
        Core::CommandBuilder builder(nullptr, "Hierarchy.Pages.AddToNewGroup");
        builder.adoptContextAction(&addToNewGroupAction)
            .setCommandDescription(tr("Add Pages to New Group"))
            .setCommandAttribute(Core::Command::UpdateText)
            .setText(tr("Add page to New Group"));
        addToNewGroupCommand = builder.command();
    }
    {
        Core::CommandBuilder builder(nullptr, "Hierarchy.Pages.Rename");
        builder.adoptContextAction(&renameAction)
            .setCommandDescription(tr("Rename Page or Group"))
            .setCommandAttribute(Core::Command::UpdateText)
            .setText(tr("Rename page"));
        renameCommand = builder.command();
    }
    {
        Core::CommandBuilder builder(nullptr, "Hierarchy.Pages.AddPage");
        builder.adoptContextAction(&addPageAction).setText(tr("New Page"));
        addPageCommand = builder.command();
    }
}

} // namespace Hierarchy
