// What the configuration server keeps per user, on disk in one file of its data folder
// ("configstore.bin", replaced whole on every change through a temporary file), so that it
// survives a restart. A file that cannot be read is set aside as "configstore.bin.bad" and the
// store starts empty. Not thread-safe: the configuration server guards it.
#pragma once

#include <map>
#include <string>

#include "config.pb.h"

struct SimUserConfig {
    bool hasBase = false;
    tzproto::TradeRspBaseConfigGet_RspBaseConfigGet base;
    tzproto::TradeRspGoldPriceWarningGet warnings;  // the head is not kept
    tzproto::TradeRsqWarningResultGet results;
    tzproto::TradeRspBracketsOrderGet bracketOrders;
    tzproto::TradeRspBracketsGet brackets;
    tzproto::RspOptionalShareGet watchList;
};

class SimConfigStore {
public:
    // Reads the store of the folder (creating the folder); false with a reason when the folder
    // cannot be used. An unreadable file is set aside, not an error.
    bool Open(const std::string& folder, std::string* error);
    bool Save(std::string* error) const;
    SimUserConfig& User(const std::string& userId) { return m_users[userId]; }
    bool Has(const std::string& userId) const { return m_users.count(userId) > 0; }
    std::map<std::string, SimUserConfig>& Users() { return m_users; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::map<std::string, SimUserConfig> m_users;
};
