// The start-up steps of the data library, in the terminal's order: the configuration folder, the
// server addresses from the load balancer, and the user login at the market-data server. The
// probes, the benchmarks and the main program run them from their start-up thread; each step
// blocks until its answer or its time-out.
#pragma once

#include <string>

#include "user.pb.h"

class CDataStartup {
public:
    // Points the configuration store at the cfg folder given (".../cfg"; its parent is the program
    // folder) and reads its config.json. False, with error set, when the file cannot be read.
    static bool LoadConfigFolder(const std::string& cfgFolder, std::string* error);

    // Asks the load balancer for the market-data, trade and configuration addresses and waits up
    // to waitMs for its answer. False when none came: the configured addresses stay in use.
    static bool RequestServerAddresses(int waitMs);

    struct Login {
        bool ok = false;
        std::string error;  // why not, when !ok
        std::string token;  // the login token the trade key service asks for
        std::string userId;
    };
    // Waits up to waitMs for the first attempt to connect to the market-data server; once
    // connected, sends the login and waits up to waitMs for its answer.
    static Login LoginUser(const std::string& user, const std::string& password, int waitMs);

private:
    // The login request of the terminal for a user name and password.
    static tzproto::UserLoginReq LoginRequest(const std::string& user, const std::string& password);
};
