#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace Utils {

using DialogParentGetter = QWidget *(*)();

// Installs the provider of the parent widget for dialogs; the application
// frame installs its own at start.
void setDialogParentGetter(DialogParentGetter getter);

// The parent for a new dialog: what the installed provider returns, or null
// when none is installed.
QWidget *dialogParent();

} // namespace Utils
