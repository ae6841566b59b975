// The program-wide list of favourite contracts ("ZXPZ"): the guest's defaults, or the optional
// contracts the UI data store keeps for the logged-in user. Rebuilt on the store's notifications
// 6 (optional contracts changed), 7 (quote login) and 8 (quote logout), each posted to the UI
// thread; registered callbacks run after every rebuild.
//
// Threads: everything runs on the UI thread. Register and Cancel hold the class's write lock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "CTzCmdTarget.h"
#include "TzUiData.h"
#include <tzbase/WinTypes.h>

// What the favourites ask of the data store and of the configured user; the real one forwards to
// CDataStorage and TzCfg, tests put a fake in its place.
class IZXPZStore {
public:
    virtual ~IZXPZStore() = default;
    virtual bool IsGuest() = 0;
    // prompt: ask the user to log in (may open the login window).
    virtual bool IsLogin(bool prompt) = 0;
    virtual std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key) = 0;
    virtual std::vector<tzui_data::OptionalContract> GetOptionalContracts() = 0;
    virtual bool AddOptionalContract(const tzui_data::OptionalContract& contract) = 0;
    virtual bool DeleteOptionalContract(const std::string& code) = 0;
};

class CZXPZ : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    using Callback = std::function<void(UINT, LPARAM)>;

    static CZXPZ* getInstance();
    // Replaces the store (nullptr: the UI data store) and starts again as at construction.
    void SetStore(std::shared_ptr<IZXPZStore> store);

    int Register(Callback callback);
    void Cancel(int id);
    int GetZXPZs(std::vector<std::string>& out);
    // Adds the instrument to the user's favourites or removes it; a guest is asked to log in.
    // False for an instrument the store does not know.
    bool HandleZXPZ(const std::string& objId);
    bool IsZXPZ(const std::string& objId);
    static std::string GetXchgID(const std::string& objId);

private:
    CZXPZ();
    ~CZXPZ() override;
    bool NotifyZXPZ(int id);
    void CallRegMoudleFunc(int id);

    std::map<int, Callback> m_callbacks;
    std::vector<std::string> m_defaults;
    std::vector<std::string> m_zxpzs;
    std::shared_ptr<IZXPZStore> m_store;
    static std::shared_mutex s_lock;
};
