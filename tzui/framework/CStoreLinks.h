// CStoreLinks: what the parts of the UI data store share: the market-data and configuration
// services they talk to, the saved user they work for and the inbox their answers come back
// through.
//
// Threads: SetSources, Market and Config may be called from any thread (the sources are kept
// under m_lock; the first use makes the tzdatahub adapters). ReadUser and IsLogin run on the UI
// thread (IsLogin may show a message box). The inbox guards itself.
// Ownership: the store owns the links; the parts keep a reference to them.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "CStoreInbox.h"
#include "IMarketDataSource.h"
#include "trade/IConfigSource.h"

class CStoreLinks {
public:
    // nullptr: the tzdatahub singletons.
    void SetSources(std::shared_ptr<IMarketDataSource> market,
                    std::shared_ptr<IConfigSource> config);
    std::shared_ptr<IMarketDataSource> Market();
    std::shared_ptr<IConfigSource> Config();
    // The market source as it stands, without making one.
    std::shared_ptr<IMarketDataSource> MarketIfAny();

    // Reads the saved user record and tells the inbox whether it is a guest; true for a user.
    bool ReadUser(std::string* id, std::string* token = nullptr);
    // True when the saved user is not a guest; with prompt, a guest is asked to log in first.
    bool IsLogin(bool prompt);

    CStoreInbox& Inbox() { return m_inbox; }

private:
    std::mutex m_lock;
    std::shared_ptr<IMarketDataSource> m_market;
    std::shared_ptr<IConfigSource> m_config;
    CStoreInbox m_inbox;
};
