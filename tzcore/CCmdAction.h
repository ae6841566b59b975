#pragma once

#include <list>
#include <string>

// One step of back navigation: the commands that showed a page or window, in sending order.
class CCmdAction {
public:
    CCmdAction() = default;
    explicit CCmdAction(const std::string& cmd);
    explicit CCmdAction(const std::list<std::string>& cmds);

    bool AddCmdToAction(std::string& cmd);
    const std::list<std::string>& GetCmds() const { return m_cmds; }

private:
    std::list<std::string> m_cmds;
};
