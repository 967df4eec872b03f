#pragma once

namespace Utils {

// Kind of a notice or status; decides the icon and the fill colour.
enum class InfoKind { Information = 0, Warning = 1, Error = 2, Success = 3, Failure = 4, Plain = 5 };

} // namespace Utils
