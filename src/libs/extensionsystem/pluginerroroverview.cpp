/*
 * Shows a modal list of the enabled plugins that have errors, with the error text of the selected
 * one below it. Each list item carries a pointer to its spec, from which both the error text and
 * the details dialog are filled. The signals are connected before the list is filled, so selecting
 * the first row at the end also brings up its error.
 */
#include "pluginerroroverview.h"

#include "extensionsystem_p.h"
#include "plugindetailsview.h"
#include "pluginmanager.h"
#include "pluginspec.h"

#include <utils/dialogparent.h>
#include <utils/layoutbuilder.h>
#include <utils/softassert.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace ExtensionSystem {

using Internal::Tr;

PluginErrorOverview::PluginErrorOverview()
    : QDialog(Utils::dialogParent())
{
    // The dialog deletes itself when closed, so it has to be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto pluginList = new QListWidget(this);
    auto pluginError = new QTextEdit(this);
    pluginError->setReadOnly(true);
    auto buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(Tr::tr("Continue"), QDialogButtonBox::AcceptRole);
    // A button with the help role neither accepts nor rejects the dialog, so the overview stays
    // open while details are shown.
    QPushButton *details = buttons->addButton(Tr::tr("Details"), QDialogButtonBox::HelpRole);

    connect(details, &QPushButton::clicked, this,
            [this, pluginList] { showDetails(this, pluginList->currentItem()); });
    connect(pluginList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { showDetails(this, item); });
    // Only the new current item is taken from the signal; the previous one is ignored. The item is
    // null when nothing is current, and the text is then cleared.
    connect(pluginList, &QListWidget::currentItemChanged, this, [pluginError](QListWidgetItem *item) {
        if (!item) {
            pluginError->clear();
            return;
        }
        const auto spec = item->data(Qt::UserRole).value<PluginSpec *>();
        pluginError->setText(spec ? spec->errorString() : QString());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    using namespace Layouting;
    auto caption = createLabel(Tr::tr("The following plugins have errors and cannot be loaded:"));
    caption->setWordWrap(true);
    auto detailsCaption = createLabel(Tr::tr("Details:"));
    detailsCaption->setWordWrap(true);
    VerticalBox{caption, pluginList, detailsCaption, pluginError, buttons}.installOn(this);

    const QList<PluginSpec *> specs = PluginManager::plugins();
    for (PluginSpec *spec : specs) {
        // Errors of plugins that are not effectively enabled are left out. Plugins without errors
        // are skipped too, so the list can be empty.
        if (!spec->hasError() || !spec->isEffectivelyEnabled())
            continue;
        auto item = new QListWidgetItem(spec->displayName());
        // Only the pointer is stored, so the specs must live at least as long as this dialog.
        item->setData(Qt::UserRole, QVariant::fromValue(spec));
        pluginList->addItem(item);
    }
    // Makes the first row current, which runs the handler above and shows its error at once.
    if (pluginList->count() > 0)
        pluginList->setCurrentRow(0);

    resize(434, 361);
}

void PluginErrorOverview::showDetails(QWidget *overview, QListWidgetItem *item)
{
    // The details button passes the current item, which is null in an empty list; the function
    // then returns without opening a dialog.
    SOFT_ASSERT(item, return);
    const auto spec = item->data(Qt::UserRole).value<PluginSpec *>();
    SOFT_ASSERT(spec, return);

    // Created on the heap because show() returns at once and the dialog outlives this function. It
    // is deleted on closing, or with the overview that is its parent.
    auto dialog = new QDialog(overview);
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Tr::tr("Plugin Details of %1").arg(spec->displayName()));
    auto view = new PluginDetailsView(dialog);
    view->update(spec);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // The Close button has the reject role, so it is this connection that closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    using namespace Layouting;
    VerticalBox{view, buttons}.installOn(dialog);
    dialog->resize(400, 500);
    dialog->show();
}

} // namespace ExtensionSystem
