/*
 * Answers login polls from a counter per sid: early polls are told to wait, later ones get a fixed
 * test account whose token and CASCOOKIE carry the sid.
 */
#include "SimThirdLogin.h"

std::string SimThirdLogin::Answer(const std::string& method, const std::string& sid, int* status) {
    *status = 200;
    if (method != "POST") return "{\"code\":2,\"message\":\"POST only\"}";
    if (sid.empty()) return "{\"code\":2,\"message\":\"sid missing\"}";
    std::lock_guard<std::mutex> lock(m_lock);
    // An unseen sid starts at 0. With m_pollsBefore 3, polls 1 to 3 get code 1 and poll 4 gets
    // code 0.
    int n = ++m_polls[sid];
    if (n <= m_pollsBefore) return "{\"code\":1,\"message\":\"等待授权\"}";
    return "{\"code\":0,\"message\":\"登录成功\",\"result\":{\"headImgUrl\":"
           "\"http://127.0.0.1/head.png\",\"id\":12345,\"token\":\"tk-" +
           sid +
           "\",\"email\":\"test@example.com\",\"nickName\":\"测试用户\",\"userName\":"
           "\"wxtest\",\"tgt\":\"TGT-1\",\"mobile\":\"13800000000\",\"isBindingWb\":false,"
           "\"isBindingQq\":false,\"isBindingWx\":true,\"CASCOOKIE\":\"cas-" +
           sid + "\"}}";
}

void SimThirdLogin::SetPollsBeforeLogin(int n) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pollsBefore = n;
}

int SimThirdLogin::Polls(const std::string& sid) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_polls.find(sid);
    return it == m_polls.end() ? 0 : it->second;
}
