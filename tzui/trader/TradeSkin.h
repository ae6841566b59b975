// The styles of the trade windows, read from "skin.ini" in the program folder: fonts, colours,
// sizes, the lot limits of the order board and the column lists of the position, order and deal
// lists. Values are process-wide; until the first load every value is zero (all-zero fonts,
// black, 0, empty lists). Every load reads the whole file again.
//
// Threads: load and read on the UI thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <tzbase/WinTypes.h>

class TradeSkin {
public:
    // Values of a key; a key that was never loaded gives zero.
    static LOGFONTW Font(const std::string& section, const std::string& key);
    static COLORREF Color(const std::string& section, const std::string& key);
    static int Int(const std::string& section, const std::string& key);
    // List values are GBK byte strings as the file holds them.
    static const std::vector<std::string>& List(const std::string& section, const std::string& key);

    // Parsers of single values (also used by the windows for values of their own).
    static LOGFONTW ParseFont(const std::string& value);
    static COLORREF ParseColor(const std::string& value);

    // Forgets every value (back to the state before the first load).
    static void Reset();
};

// Reads "skin.ini" beside the program; returns 1.
int LoadTradeSkinConfig();
// Reads the given file (tests and tools).
int LoadTradeSkinConfig(const std::string& path);
