// The short-key file: shortcuts that the keyboard wizard lists and the accelerators bind.
//
// File: { "shortkeys": [ { "key": "F3", "desc": "上海黄金交易所", "isText": false,
//          "CanGoBack": true, "cmd": "{\"m_PageType\":1}" }, ... ] } (UTF-8).
// "key" is what the user types in the wizard; a key named F1 to F12 is also an accelerator.
// "cmd" is a command for the command centre when "isText" is true, else a JSON page step laid
// over the current step.
#pragma once

#include <string>
#include <vector>

struct ShortKeyItem {
    std::string key;
    std::string desc;
    bool bTextCmd = true;
    bool bCanGoBack = true;
    std::string cmd;
};

// The given path when it is not empty; else the "ShortKey" cfgpath of config.json in the cfg
// folder; empty when there is none or it would lead out of the folder.
std::string GetShortKeyFilePath(const std::string& path);

// Reads the short-key file of GetShortKeyFilePath(""): false for a missing or unreadable file
// (items left empty). Entries without "key" or "cmd" are skipped.
bool LoadShortKeyItems(std::vector<ShortKeyItem>& items);
bool LoadShortKeyItems(const std::string& path, std::vector<ShortKeyItem>& items);
