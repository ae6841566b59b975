// Answering popup menus, message boxes and modal dialogs from a test. Each answerer installs its
// hook for its lifetime and records what it was asked.
#pragma once

#include <tzwin/ModalHooks.h>

#include <deque>
#include <functional>
#include <vector>

namespace tztesting {

class MenuAnswerer {
public:
    // Chooses the first enabled item with this id (0: dismiss).
    explicit MenuAnswerer(UINT id);
    explicit MenuAnswerer(tzwin::MenuChooser chooser);
    ~MenuAnswerer();
    struct Shown {
        std::vector<tzwin::MenuItemModel> items;
        POINT pos;
    };
    const std::vector<Shown>& Menus() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
};

class MessageBoxAnswerer {
public:
    // Answers in order; when the list runs out, the last answer repeats (IDOK if none).
    explicit MessageBoxAnswerer(std::deque<int> answers = {IDOK});
    ~MessageBoxAnswerer();
    struct Asked {
        CString text;
        CString caption;
        UINT type;
    };
    const std::vector<Asked>& Boxes() const { return m_asked; }

private:
    std::deque<int> m_answers;
    int m_last = IDOK;
    std::vector<Asked> m_asked;
};

class DialogDriverScope {
public:
    explicit DialogDriverScope(tzwin::DialogDriver driver);
    ~DialogDriverScope();
};

}  // namespace tztesting
