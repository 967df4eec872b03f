#pragma once

#include <string_view>

namespace DesignerCore {

// The form a page or component name must have (uniqueness aside): an empty
// name passes; otherwise they throw InvalidPageName or InvalidComponentName.
// Names read from a file that another program may have written are checked
// with them before they become paths or type names.
void checkPageNameForm(std::string_view name);
void checkComponentNameForm(std::string_view name);

} // namespace DesignerCore
