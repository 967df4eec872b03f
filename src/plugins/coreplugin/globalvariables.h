#pragma once

namespace Core::Internal {

// Dates, host facts, program paths, UUID, comments and ASCII conversion on
// the global macro expander.
void registerGlobalVariables();

} // namespace Core::Internal
