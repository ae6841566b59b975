#pragma once

// The version of the terminal, as the servers and the web pages are told it.
inline constexpr char kTzVersion[] = "1.3.1.117";
