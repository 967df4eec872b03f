#pragma once

#include <QDialog>

QT_BEGIN_NAMESPACE
class QListWidgetItem;
QT_END_NAMESPACE

namespace ExtensionSystem {

// Lists the enabled plugins that failed to read, resolve, load or initialise,
// with the error of the selected one. Deletes itself when closed; the caller
// shows it.
class PluginErrorOverview : public QDialog
{
public:
    PluginErrorOverview();

    // Opens the details dialog of the item's plugin.
    static void showDetails(QWidget *overview, QListWidgetItem *item);
};

} // namespace ExtensionSystem
