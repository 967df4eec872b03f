#pragma once

#include <advanceddockingsystem/dockmanager.h>

namespace AdsTest {

// The word the main window runs with.
inline constexpr unsigned int ProgramConfig = 0x00A40919;

inline void useProgramConfig()
{
    ADS::DockManager::setConfigFlags(ADS::ConfigFlags(ProgramConfig));
}

} // namespace AdsTest
