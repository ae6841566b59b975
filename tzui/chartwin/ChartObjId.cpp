/*
 * Checks contract ids byte by byte and finds an instrument's neighbour by linear search.
 */
#include "ChartObjId.h"

#include <cctype>

namespace chartobj {

bool IsWellFormed(const std::string& objId) {
    if (objId.empty() || objId[0] == '.') return false;
    // As unsigned char, bytes above 127 stay in the range std::isalnum accepts.
    for (unsigned char c : objId)
        if (!std::isalnum(c) && c != '(' && c != ')' && c != '+' && c != '.' && c != '-')
            return false;
    return true;
}

int NeighbourInstrument(const std::vector<tzproto::InstrumentInfo>& instruments,
                        const std::string& code, int direction) {
    const int n = static_cast<int>(instruments.size());
    // With 4 instruments, direction 1 from index 0 gives (0 + 4 - 1) % 4 = 3.
    for (int i = 0; i < n; ++i)
        if (instruments[i].instrumentid() == code)
            return direction == 1 ? (i + n - 1) % n : (i + 1) % n;
    return -1;
}

}  // namespace chartobj
