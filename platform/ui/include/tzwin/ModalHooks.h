// Answers for modal loops without a person: popup menus, message boxes and dialogs consult
// these hooks before they run. Tests install them (see tztesting); programs leave them empty.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Messages.h>

#include <functional>
#include <vector>

class CDialog;

namespace tzwin {

// A popup menu as built by AppendMenu, for inspection and for choosing an item.
struct MenuItemModel {
    UINT id = 0;
    CString text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuItemModel> subItems;  // a popup item
};

// Returns the chosen command id, or 0 for "dismissed".
using MenuChooser = std::function<UINT(const std::vector<MenuItemModel>& items, POINT screenPos)>;
// Returns IDOK, IDCANCEL, IDYES...
using MessageBoxResponder =
    std::function<int(const CString& text, const CString& caption, UINT type)>;
// Called once the modal dialog is shown and its loop runs; may inject input, inspect and end it.
using DialogDriver = std::function<void(CDialog* dialog)>;

class ModalHooks {
public:
    static void SetMenuChooser(MenuChooser chooser);
    static void SetMessageBoxResponder(MessageBoxResponder responder);
    static void SetDialogDriver(DialogDriver driver);
    static const MenuChooser& GetMenuChooser();
    static const MessageBoxResponder& GetMessageBoxResponder();
    static const DialogDriver& GetDialogDriver();
    // In test mode a modal loop without a hook does not wait for a person: menus are dismissed
    // (0), message boxes answer IDCANCEL, and a message says which hook was missing.
    static void SetTestMode(bool on);
    static bool TestMode();
};

}  // namespace tzwin
