#pragma once

#include <QString>

#include <optional>

namespace App {

// Corrects what child processes inherit (the process-wide system
// environment), leaving this process's own environment alone: library-path
// entries named by the "_ZEL_" variables come out, LD_PRELOAD goes on
// request, and "-user-library-path" sets LD_LIBRARY_PATH.
void restoreChildProcessEnvironment(const std::optional<QString> &userLibraryPath);

} // namespace App
