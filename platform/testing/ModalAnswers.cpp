/*
 * Puts a test's answers into tzwin's modal hooks for the lifetime of an object. A destructor sets
 * its hook to null and does not restore an earlier one, so answerers of the same kind must not
 * overlap: the second replaces the first, and whichever goes first clears the hook. The menu and
 * message box hooks capture this, so those objects must stay at their address while installed.
 */
#include <tztesting/ModalAnswers.h>

namespace tztesting {

namespace {
// Searches depth first and skips everything below a disabled submenu. An item that opens a submenu
// never matches by its own id.
bool HasId(const std::vector<tzwin::MenuItemModel>& items, UINT id) {
    for (const auto& it : items) {
        if (!it.separator && it.enabled && it.subItems.empty() && it.id == id) return true;
        if (!it.subItems.empty() && it.enabled && HasId(it.subItems, id)) return true;
    }
    return false;
}
}  // namespace

MenuAnswerer::MenuAnswerer(UINT id)
    : MenuAnswerer(tzwin::MenuChooser([id](const std::vector<tzwin::MenuItemModel>& items, POINT) {
          return HasId(items, id) ? id : 0u;
      })) {}

MenuAnswerer::MenuAnswerer(tzwin::MenuChooser chooser) {
    tzwin::ModalHooks::SetMenuChooser(
        [this, chooser](const std::vector<tzwin::MenuItemModel>& items, POINT pos) {
            m_shown.push_back(Shown{items, pos});
            return chooser ? chooser(items, pos) : 0u;
        });
}

MenuAnswerer::~MenuAnswerer() {
    tzwin::ModalHooks::SetMenuChooser(nullptr);
}

MessageBoxAnswerer::MessageBoxAnswerer(std::deque<int> answers) : m_answers(std::move(answers)) {
    tzwin::ModalHooks::SetMessageBoxResponder(
        [this](const CString& text, const CString& caption, UINT type) {
            m_asked.push_back(Asked{text, caption, type});
            if (!m_answers.empty()) {
                m_last = m_answers.front();
                m_answers.pop_front();
            }
            return m_last;
        });
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    tzwin::ModalHooks::SetMessageBoxResponder(nullptr);
}

DialogDriverScope::DialogDriverScope(tzwin::DialogDriver driver) {
    tzwin::ModalHooks::SetDialogDriver(std::move(driver));
}
DialogDriverScope::~DialogDriverScope() {
    tzwin::ModalHooks::SetDialogDriver(nullptr);
}

}  // namespace tztesting
