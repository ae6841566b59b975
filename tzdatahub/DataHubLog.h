#pragma once

// The log category the data library writes under (the terminal's own).
inline constexpr char kDataHubLogCategory[] = "tzui";
