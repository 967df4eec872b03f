/*
 * Gives the plugin's sources one shared translation context, Zel::ProjectManagement, through
 * Tr::tr.
 */
#pragma once

#include <QCoreApplication>

namespace ProjectManagement {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::ProjectManagement)
};

} // namespace ProjectManagement
