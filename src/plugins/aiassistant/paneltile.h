#pragma once

#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace AiAssistant {

// Puts the panel into the main window and returns the action that shows
// and hides it. Tile management takes this over once its window manager is
// there; until then the default keeps the panel in a window of its own.
using PanelRegistration = std::function<QAction *(QWidget *panel, const QString &uniqueId, const QString &title)>;

PanelRegistration &panelRegistration();

} // namespace AiAssistant
