/*
 * Gives the plugin's strings one shared translation context through tr().
 */
#pragma once

#include <QCoreApplication>

namespace CommonProjectModelActions {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::CommonProjectModelActions)
};

} // namespace CommonProjectModelActions
