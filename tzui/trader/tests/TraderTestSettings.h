// The settings a trader test runs on: a program folder of its own under /tmp whose cfg/skin is
// the shipped skin (the pages' images and the trade styles, for the pictures), and the market
// user the trade login reads its token from. The test points TzCfg at the folder and removes it
// with std::filesystem::remove_all after it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TzCfg.h"

inline std::string MakeShippedSkinFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    const std::string root = std::string(mkdtemp(pattern.data())) + "/";
    std::filesystem::create_directories(root + "cfg");
    std::filesystem::create_directory_symlink(std::string(TZ_SHIPPED_CFG) + "skin",
                                              root + "cfg/skin");
    return root;
}

// The market user of the loaded settings with `token`, a tourist or not.
inline void SetMarketUser(const std::string& token, bool tourist) {
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    user.token = token;
    user.isTourist = tourist;
    cfg.SetUserInfo(user);
}
