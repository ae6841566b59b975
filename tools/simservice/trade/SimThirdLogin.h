// The external-account login server of the local service: POST /thirdlogin/rsp?sid=<sid> is
// the poll of a login in progress. It answers code 1 ("等待授权") for the first polls of a sid
// and then code 0 with the test account, as the real server does once the user has authorised
// in the browser.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class SimThirdLogin {
public:
    explicit SimThirdLogin(int pollsBeforeLogin = 3) : m_pollsBefore(pollsBeforeLogin) {}

    std::string Answer(const std::string& method, const std::string& sid, int* status);
    void SetPollsBeforeLogin(int n);
    // Polls seen for a sid.
    int Polls(const std::string& sid) const;

private:
    mutable std::mutex m_lock;
    int m_pollsBefore;
    std::map<std::string, int> m_polls;
};
