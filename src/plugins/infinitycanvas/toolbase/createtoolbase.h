#pragma once

#include "items/createpreviewitem.h"
#include "toolbase/canvastool.h"

namespace InfinityCanvas {

// The part of the create tool that the framework and the toolbox bridge
// need: the creation template, kept in the tool's preview item. The create
// tool derives from it and adds the gestures.
class CreateToolBase : public CanvasTool
{
public:
    using CanvasTool::CanvasTool;
    ~CreateToolBase() override;

    // Sets the template of Frame ... Image and returns true; false and no
    // change for Pointer, Pan and other numbers.
    bool setItemType(FloatingToolboxItemType type);
    void setTemplate(const CreationTemplate &creation);
    CreationTemplate creationTemplate() const { return m_preview.creationTemplate(); }
    // 0 frame ... 8 image.
    int itemKind() const { return m_preview.m_kind; }

    CreatePreviewItem &preview() { return m_preview; }
    const CreatePreviewItem &preview() const { return m_preview; }

protected:
    CreatePreviewItem m_preview;
};

} // namespace InfinityCanvas
