// Records the notifications a store raises and whether every one came on the UI thread. A test
// derives from it and maps the notifications it watches to On.
#pragma once

#include <vector>

#include <tzwin/UiThread.h>

#include "CTzCmdTarget.h"

class NotifyRecorder : public CTzCmdTarget {
public:
    ~NotifyRecorder() override { TzDetach(); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) n += i == id;
        return n;
    }
    std::vector<int> ids;
    bool allOnUi = true;

protected:
    bool On(int id) {
        ids.push_back(id);
        allOnUi = allOnUi && tzwin::IsUiThread();
        return true;
    }
};
