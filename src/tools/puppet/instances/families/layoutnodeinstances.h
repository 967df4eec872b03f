/*
 * Declares two kinds of item instance that both report themselves layoutable and resizable but
 * trigger a new arrangement in different ways.
 */
#pragma once

#include "itemnodeinstance.h"

namespace ZizIdozivez::Internal {

class PositionerItemNodeInstance : public ItemNodeInstance
{
public:
    using ItemNodeInstance::ItemNodeInstance;
    bool isPositioner() const override { return true; }
    bool isLayoutable() const override { return true; }
    bool isResizable() const override { return true; }
    // Takes effect before the call returns, whereas the layout's version below leaves the work to
    // the event loop.
    void refreshLayoutable() override;
    QList<QByteArray> ignoredProperties() const override;
};

class LayoutItemNodeInstance : public ItemNodeInstance
{
public:
    using ItemNodeInstance::ItemNodeInstance;
    bool isLayoutable() const override { return true; }
    bool isResizable() const override { return true; }
    void refreshLayoutable() override;
    QList<QByteArray> ignoredProperties() const override;
};

} // namespace ZizIdozivez::Internal
