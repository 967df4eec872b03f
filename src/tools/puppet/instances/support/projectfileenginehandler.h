#pragma once

#include <QtCore/private/qabstractfileengine_p.h>

namespace ZizIdozivez {

// Maps resource names and missing root-absolute names onto the project
// folder (PUPPET_PROJECT_ROOT) or the ZIZIDOZIVEZ_RC_PATHS directories.
class ProjectFileEngineHandler : public QAbstractFileEngineHandler
{
public:
    std::unique_ptr<QAbstractFileEngine> create(const QString &fileName) const override;

    // The path create() opens for the name, or empty when Qt keeps it.
    static QString mappedPath(const QString &fileName);
};

// Installs the handler once per process; later calls do nothing.
void installProjectFileEngineHandler();

} // namespace ZizIdozivez
