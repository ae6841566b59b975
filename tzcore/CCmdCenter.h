#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CTZCriticalSectionBase.h"

// Handler of one command target: (target name, parameter string) -> handled.
using CmdHandler = std::function<bool(std::string, std::string)>;

// One registered target.
struct CmdTargetEntry {
    std::string name;
    int running = 0;         // calls of the handler now in progress
    bool releasing = false;  // an UnRegister is waiting for the running calls to end
    bool closing = false;    // unregistered from inside its own handler: refuses new calls
    bool removed = false;    // taken out of the table; waiters may go on
    CmdHandler handler;
};

// Process-wide registry of named command handlers. A command is "target?params"; the handler
// runs synchronously on the sender's thread, never under the table lock.
class CCmdCenter : public CTZCriticalSectionBase {
public:
    static CCmdCenter* getInstance();
    ~CCmdCenter() override;

    bool Register(std::string name, CmdHandler handler);
    bool UnRegister(std::string name);
    bool SendCmdToWnd(std::string& cmd);

private:
    CCmdCenter() = default;
    bool SplitUrl(const std::string& cmd, std::string& target, std::string& params);

    std::map<std::string, std::shared_ptr<CmdTargetEntry>> m_targets;
    std::condition_variable m_released;
};
