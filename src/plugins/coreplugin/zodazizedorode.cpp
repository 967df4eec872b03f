#include "zodazizedorode.h"

#include <QStyleFactory>

ZodazizedOrode::ZodazizedOrode(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{}
