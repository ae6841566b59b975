#include "ChartObjId.h"

#include <cctype>

namespace chartobj {

bool IsWellFormed(const std::string& objId) {
    if (objId.empty() || objId[0] == '.') return false;
    for (unsigned char c : objId)
        if (!std::isalnum(c) && c != '(' && c != ')' && c != '+' && c != '.' && c != '-')
            return false;
    return true;
}

}  // namespace chartobj
