#pragma once

#include <QCoreApplication>

namespace Core {

// The translation context of the Core plugin's texts.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::Core)
};

} // namespace Core
