// The one door to price warnings: opens the warning window, the condition dialog and the
// reminder, forwards edits to the UI data store and answers the warning state of a contract.
//
// Threads: the UI thread only.
// Ownership: borrows its neighbours (SetSeams); they outlive it or are unset first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <tzbase/CString.h>

#include "IWarnerSeams.h"
#include "trade/IConfigSource.h"

struct WarningData {
    struct Named {
        std::string name;
    };
    std::vector<TWarningInfo*> infos;  // nothing fills them: GetData answers them empty
    std::vector<Named> named;
    std::vector<std::string> optional;
};

class CWarner {
public:
    static CWarner& AfxGetWarnManager();

    // The neighbours, kept until set again; until set, every operation does nothing (and
    // answers 0 / false).
    void SetSeams(IWarnDataStore* store, IConfigSource* config, IWarnWindows* windows);
    // Whether the logged-in user is a guest (default: the stored user record).
    void SetGuestCheck(std::function<bool()> isGuest) { m_isGuest = std::move(isGuest); }

    void Init() {}
    void UnInit() {}

    void ShowWarningListWnd(bool showList);
    void ShowWarningSettingWnd(const std::string& code);
    void ShowWarningTipWnd();

    void Add(const TWarningInfo& info);
    void Modify(const TWarningInfo& info);
    void Disable(const std::string& code, const bool& off);
    void Delete(const std::string& code);
    void DeleteAll();
    void ClearWaringHistory();
    // The reminder of that id has closed; the newest one is forgotten only when it is that one.
    void SetCloseTipWnd(int tipId = 0);
    bool IsLogin(bool prompt);
    // 0 guest, 1 no warning, 2 active warning, 3 warning switched off.
    unsigned int GetCurInstStateforWarn(const std::string& code);
    WarningData GetData() const { return WarningData(); }

    bool IsListWndOpen() const { return m_listOpen; }
    bool IsSettingWndOpen() const { return m_settingOpen; }
    // The id of the newest reminder on screen, 0 for none.
    int TipWnd() const { return m_tipWnd; }

    // The reminder's line for a pushed tip: contract, blank and the text of its kind; empty when
    // the JSON cannot be read.
    static CString WarnTipLine(const std::string& json);

private:
    CWarner();
    ~CWarner() = default;
    CWarner(const CWarner&) = delete;
    CWarner& operator=(const CWarner&) = delete;
    bool Guest() const;

    IWarnDataStore* m_store = nullptr;
    IConfigSource* m_config = nullptr;
    IWarnWindows* m_windows = nullptr;
    std::function<bool()> m_isGuest;
    bool m_listOpen = false;
    bool m_settingOpen = false;
    int m_tipWnd = 0;
};
