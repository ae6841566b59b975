// Contract ids of the chart windows: code, ".", exchange, split at the last ".".
#pragma once

#include <string>
#include <vector>

#include "static.pb.h"

namespace chartobj {

// Letters, digits and ( ) + . - only, not starting with a dot: ids from steps, commands and web
// links are used only in this form (they go into requests, keys and file names).
bool IsWellFormed(const std::string& objId);

// The instrument the contract switch lands on from `code`: the one before it for direction 1,
// else the one after, wrapping around the list; -1 when `code` is not in the list.
int NeighbourInstrument(const std::vector<tzproto::InstrumentInfo>& instruments,
                        const std::string& code, int direction);

}  // namespace chartobj
