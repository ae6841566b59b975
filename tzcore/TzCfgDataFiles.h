// The small data files of the cfg folder: the trading times of futures (futurestradetimes.json),
// the command lists of the common keys (comkey.json), the instruments offered for price warnings
// (warningcontract.json) and the black list of static codes (blackstatic.json), kept after the
// load; and the web pages' addresses (urlCfg.json) and the trading panel's title items (the
// "tradetitle" object of layout.json), read again at every call.
//
// Threads: any thread. The kept lists live in one store under its own lock; a reload may run
// while other threads read, and every getter copies out what it answers.
// Ownership: static functions over the module-wide store, which lives as long as the library.
#pragma once

#include <map>
#include <string>
#include <vector>

// Position and text of one item of the trading panel's title.
struct TLayOutTradeTitle {
    int left = 0;
    int top = 0;
    std::string text;
};

// Index, in file order, into the list of comkey.json.
enum EmComKey : int { ComKey0 = 0 };

class TzCfgDataFiles {
public:
    // Reads the four kept files, in the order futurestradetimes.json, comkey.json,
    // warningcontract.json, blackstatic.json. A file that parses replaces the list it fills; one
    // that does not leaves it as it was.
    static void Load();

    // The trading-time text of the code; empty when unknown.
    static std::string TradeTime(const std::string& code);
    // The commands of the common key at index, in order, up to the first empty one; none for an
    // index beyond the list.
    static std::vector<std::string> ComKeyCommands(int index);
    static std::vector<std::string> WarningContracts();
    // The codes (code or code.exchange) the quote lists leave out.
    static std::vector<std::string> BlackStaticCodes();

    // Clears info, then fills "url" and "testUrl" of the page from urlCfg.json; true when the
    // file parsed, even if the page is not in it.
    static bool UrlInfo(const std::string& page, std::map<std::string, std::string>& info);
    // Sets each of width and height from "defaultWidthAndHeight" of urlCfg.json where given (a
    // decimal text); true when the file parsed.
    static bool UrlDefaultSize(int& width, int& height);
    // Fills info from the item of "tradetitle" in layout.json, leaving what the item does not
    // give; true when the file parsed.
    static bool TradeTitleLayout(const std::string& item, TLayOutTradeTitle& info);

private:
    friend class TzCfg;
    // Empties every kept list.
    static void Reset();
};
