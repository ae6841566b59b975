/*
 * Installs a responder that records each box before answering it, from a list or through a given
 * function. The responder holds this object's address, so the destructor has to remove it.
 */
#include "CTZMessageBoxAnswerer.h"

#include "CTZMessageBoxWnd.h"

#include <tzwin/UiThread.h>

CTZMessageBoxAnswerer::CTZMessageBoxAnswerer(std::deque<int> answers)
    : m_answers(std::move(answers)) {
    CTZMessageBoxWnd::SetResponder([this](CTZMessageBoxWnd& box) {
        Record(box);
        if (!m_answers.empty()) {
            // With the answers IDCANCEL, IDOK the first box gets IDCANCEL and each later one IDOK,
            // because m_last keeps its value once the list is empty.
            m_last = m_answers.front();
            m_answers.pop_front();
        }
        return m_last;
    });
}

CTZMessageBoxAnswerer::CTZMessageBoxAnswerer(std::function<int(CTZMessageBoxWnd& box)> responder) {
    CTZMessageBoxWnd::SetResponder([this, responder](CTZMessageBoxWnd& box) {
        Record(box);
        return responder(box);
    });
}

CTZMessageBoxAnswerer::~CTZMessageBoxAnswerer() {
    CTZMessageBoxWnd::SetResponder(nullptr);
}

void CTZMessageBoxAnswerer::Record(CTZMessageBoxWnd& box) {
    // The top-level window is checked, as the given parent may be a child inside it.
    CWnd* owner = box.m_pParentWnd ? box.m_pParentWnd->GetTopLevelParent() : nullptr;
    Asked a{box.GetText(),
            box.GetCaption(),
            box.GetType(),
            box.GetButton(IDCANCEL) ? 2 : 1,
            box.IsWarning(),
            tzwin::IsUiThread(),
            owner && !owner->IsWindowEnabled()};
    m_asked.push_back(a);
}
