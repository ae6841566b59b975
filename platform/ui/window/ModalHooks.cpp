/*
 * Stores the replaceable callbacks and the test flag that modal code can consult before it opens
 * anything, as the message box code does.
 */
#include <tzwin/ModalHooks.h>

namespace tzwin {

namespace {
// A function-local static is built on first use, so a hook can be set even during static
// initialisation.
MenuChooser& Chooser() {
    static MenuChooser c;
    return c;
}
MessageBoxResponder& Responder() {
    static MessageBoxResponder r;
    return r;
}
DialogDriver& Driver() {
    static DialogDriver d;
    return d;
}
bool g_testMode = false;
}  // namespace

void ModalHooks::SetMenuChooser(MenuChooser chooser) {
    Chooser() = std::move(chooser);
}
void ModalHooks::SetMessageBoxResponder(MessageBoxResponder responder) {
    Responder() = std::move(responder);
}
void ModalHooks::SetDialogDriver(DialogDriver driver) {
    Driver() = std::move(driver);
}
// The getters return references to the stored callbacks, so a later Set call changes what a held
// reference sees.
const MenuChooser& ModalHooks::GetMenuChooser() {
    return Chooser();
}
const MessageBoxResponder& ModalHooks::GetMessageBoxResponder() {
    return Responder();
}
const DialogDriver& ModalHooks::GetDialogDriver() {
    return Driver();
}
void ModalHooks::SetTestMode(bool on) {
    g_testMode = on;
}
bool ModalHooks::TestMode() {
    return g_testMode;
}

}  // namespace tzwin
