// Stands in for the login window until it is on main: logs in the remembered account (or the
// local service's demo account "8800000001") at the market-data server with the login request of
// tzui/login and stores the user record; when that fails, the user goes on as a guest. Like the
// login window, it makes the market-data centre.
//
// Threads: the UI thread; waits for the answer without a window.
#pragma once

#include <tzbase/Windows.h>

#include <string>

class CLoginPlaceholder {
public:
    explicit CLoginPlaceholder(int waitMs);
    // IDOK: logged in as the account or as a guest. (The real window also gives IDCANCEL.)
    INT_PTR DoModal();

    bool LoggedIn() const { return m_loggedIn; }
    const std::string& Error() const { return m_error; }

private:
    bool Login(const std::string& account, const std::string& password);

    int m_waitMs;
    bool m_loggedIn = false;
    std::string m_error;
};
