/*
 * Copies each command into the step's own list, later ones going last.
 */
#include "CCmdAction.h"

CCmdAction::CCmdAction(const std::string& cmd) {
    m_cmds.push_back(cmd);
}

CCmdAction::CCmdAction(const std::list<std::string>& cmds) : m_cmds(cmds) {}

bool CCmdAction::AddCmdToAction(std::string& cmd) {
    m_cmds.push_back(cmd);
    return true;
}
