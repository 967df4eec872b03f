/*
 * Keeps the creation template only in the preview item, so what the preview shows and what the
 * create tool later reads back cannot differ.
 */
#include "toolbase/createtoolbase.h"

namespace InfinityCanvas {

CreateToolBase::~CreateToolBase() = default;

bool CreateToolBase::setItemType(FloatingToolboxItemType type)
{
    const std::optional<CreationTemplate> creation = InfinityCanvas::creationTemplate(type);
    if (!creation)
        return false;
    setTemplate(*creation);
    return true;
}

void CreateToolBase::setTemplate(const CreationTemplate &creation)
{
    m_preview.setTemplate(creation);
}

} // namespace InfinityCanvas
