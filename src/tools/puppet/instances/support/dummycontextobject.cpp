#include "dummycontextobject.h"

namespace ZizIdozivez {

DummyContextObject::DummyContextObject(QObject *parent)
    : QObject(parent)
{}

void DummyContextObject::setParentDummy(QObject *parentDummy)
{
    if (m_dummyParent == parentDummy)
        return;
    m_dummyParent = parentDummy;
    emit parentDummyChanged();
}

} // namespace ZizIdozivez
