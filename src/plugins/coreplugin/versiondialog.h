#pragma once

#include <QString>

namespace Core::Internal {

// "Orvex 0.6.0", with the application version in parentheses when it
// differs from the display version.
QString productVersionText();
// The rich text of the About dialog.
QString aboutText();
// The plain summary that "Copy and Close" puts on the clipboard.
QString plainVersionSummary();

} // namespace Core::Internal
