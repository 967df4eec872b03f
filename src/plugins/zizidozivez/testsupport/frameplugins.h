#pragma once

// The plugins the designer's panels stand on, linked in as orvex's are, for
// a test or showcase that starts them in its own process. Included by one
// file of the program; the program names the further plugins it needs.

#include <QtPlugin>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(ZizIdozivezBasePlugin)
Q_IMPORT_PLUGIN(QmlBackendIntegrationPlugin)
Q_IMPORT_PLUGIN(TileManagementPlugin)
Q_IMPORT_PLUGIN(KyraAccountPlugin)
Q_IMPORT_PLUGIN(ZizIdozivezPlugin)
