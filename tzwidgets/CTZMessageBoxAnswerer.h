// Scripted answers for CTZMessageBox in tests: while an answerer lives, every box is answered
// on the UI thread, in order, from its list (the last answer repeats; IDOK when empty), and what
// each box showed is recorded. Create and read it on the UI thread (the test's thread).
#pragma once

#include <tzbase/Windows.h>

#include <deque>
#include <functional>
#include <vector>

class CTZMessageBoxWnd;

class CTZMessageBoxAnswerer {
public:
    explicit CTZMessageBoxAnswerer(std::deque<int> answers = {IDOK});
    // A custom responder: it sees the shown box (and may click its buttons itself, answering 0).
    explicit CTZMessageBoxAnswerer(std::function<int(CTZMessageBoxWnd& box)> responder);
    ~CTZMessageBoxAnswerer();

    struct Asked {
        CString text;
        CString caption;
        UINT type;
        int buttons;         // 1 (OK) or 2 (OK and Cancel)
        bool warning;        // the warning look
        bool onUiThread;     // the box was made on the UI thread
        bool ownerDisabled;  // the owner could not be used while the box was up
    };
    const std::vector<Asked>& Boxes() const { return m_asked; }

    CTZMessageBoxAnswerer(const CTZMessageBoxAnswerer&) = delete;
    CTZMessageBoxAnswerer& operator=(const CTZMessageBoxAnswerer&) = delete;

private:
    void Record(CTZMessageBoxWnd& box);
    std::deque<int> m_answers;
    int m_last = IDOK;
    std::vector<Asked> m_asked;
};
