// tzterm_remember: stores an account and its password as remembered in a terminal's cfg folder,
// so its login window comes up filled in. The run command points it at the local service's demo
// account:
//   tzterm_remember --cfg build/bin/cfg --account 8800000001 --password 123456
#include <cstdio>
#include <string>

#include "CDataStartup.h"
#include "CUserKey.h"
#include "TzCfg.h"

int main(int argc, char** argv) {
    std::string cfgFolder, account, password;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--cfg")
            cfgFolder = argv[i + 1];
        else if (a == "--account")
            account = argv[i + 1];
        else if (a == "--password")
            password = argv[i + 1];
    }
    if (cfgFolder.empty() || account.empty() || password.empty()) {
        std::fprintf(stderr,
                     "usage: tzterm_remember --cfg <folder> --account <id> --password <text>\n");
        return 2;
    }
    std::string error;
    if (!CDataStartup::LoadConfigFolder(cfgFolder, &error)) {
        std::fprintf(stderr, "tzterm_remember: %s\n", error.c_str());
        return 1;
    }
    // The secrets are enciphered with the key the terminal reads them with: the user's own, not
    // the one beside a configuration folder the loader pointed the settings at.
    CUserKey::SetFolder(CUserKey::UserConfigFolder());
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    user.vrsusername = account;
    user.vrspasswad = password;
    user.remember = true;
    user.isTourist = false;
    if (!cfg.SetUserInfo(user)) {
        std::fprintf(stderr, "tzterm_remember: cannot write %s/config.json\n", cfgFolder.c_str());
        return 1;
    }
    return 0;
}
