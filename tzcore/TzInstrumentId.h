// Instrument ids: the instrument code, a full stop and the exchange id ("Au(T+D).SGE"); the last
// full stop separates the two.
//
// Threads: any thread; nothing is kept. Ownership: static functions only, no objects.
#pragma once

#include <string>

class TzInstrumentId {
public:
    // Splits id at its last full stop; without one, code and exchange are left as they are.
    static void Split(const std::string& id, std::string& code, std::string& exchange);
    // True when id matches pattern, both split by Split and compared without regard to ASCII
    // case. An exchange "*" matches any exchange; one '*' in the code stands for at least one
    // character.
    static bool Matches(const std::string& id, const std::string& pattern);
};
