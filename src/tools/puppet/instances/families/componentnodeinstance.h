/*
 * Declares the instance for QQmlComponent objects, which reports content in every case and takes
 * its body as source text.
 */
#pragma once

#include "instances/base/objectnodeinstance.h"

QT_BEGIN_NAMESPACE
class QQmlComponent;
QT_END_NAMESPACE

namespace ZizIdozivez::Internal {

class ComponentObjectNodeInstance : public ObjectNodeInstance
{
public:
    explicit ComponentObjectNodeInstance(QQmlComponent *component);
    bool hasContent() const override { return true; }
    void setComponentSource(const QString &source) override;
};

} // namespace ZizIdozivez::Internal
