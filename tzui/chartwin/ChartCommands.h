// What the chart windows' menus do outside the chart, written once for every chart.
#pragma once

#include <string>

namespace chartcmd {

// The order panel with the contract when the trade session is logged in, else the trade login.
void PlaceOrder(const std::string& objId);
// A copy of the current step with another page type, made current.
void GoStepOfPage(int pageType);
// Shows or hides the right-hand information through a new step.
void ToggleRightInfo();
// True while the chart walks the watch list instead of an exchange's instruments.
bool InWatchList();
// The contract before (direction 1) or after (direction 2) objId in the watch list, wrapping
// around; empty when objId is not in it.
std::string StepInWatchList(const std::string& objId, int direction);

}  // namespace chartcmd
