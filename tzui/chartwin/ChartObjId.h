// Contract ids of the chart windows: code, ".", exchange, split at the last ".".
#pragma once

#include <string>

namespace chartobj {

// Letters, digits and ( ) + . - only, not starting with a dot: ids from steps, commands and web
// links are used only in this form (they go into requests, keys and file names).
bool IsWellFormed(const std::string& objId);

}  // namespace chartobj
