// The information-item layouts of the skin ("InfoItem/quote.json" below the layout folder, with
// its variable, condition and layout files), read once per process.
//
// Variable and condition sets are found by their id, whatever the number of sets in the file.
//
// Threads: UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "InfoLayout.h"

class InfoLayoutRegistry {
public:
    // The registry of the shipped skin, loaded on the first call.
    static InfoLayoutRegistry& GetInstance();
    // Reads the layouts of one folder (ending with '/'); an index that cannot be read leaves the
    // registry empty.
    void Load(const std::string& folder);

    std::shared_ptr<InfoLayout> Find(int id) const;

private:
    std::map<int, std::shared_ptr<InfoLayout>> m_layouts;
};
