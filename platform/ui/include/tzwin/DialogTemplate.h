// Dialog templates, registered in code per module ("tzterm", "tzui", "tzviewer"...): the same id
// means different templates in different modules. Sizes are in dialog units.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Messages.h>

#include <string>
#include <vector>

namespace tzwin {

struct DialogControlTemplate {
    std::wstring className;  // L"BUTTON", L"STATIC", L"EDIT", L"COMBOBOX", L"LISTBOX"
    std::wstring text;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    int cx = 0, cy = 0;  // dialog units: the client size
    DWORD style = WS_POPUP;
    DWORD exStyle = 0;
    std::wstring fontFace = L"MS Shell Dlg";
    int pointSize = 8;
    std::wstring caption;
    std::vector<DialogControlTemplate> controls;
};

void RegisterDialogTemplate(const char* module, UINT id, const DialogTemplate& tmpl);
// A template without controls of that client size (dialog units), style and font size, for a
// window that creates its controls in code; answers the id, for the window's constructor to pass
// on. The
// table is written only when it holds no such template under the id: a window that shares its
// id with another one still finds its own.
UINT RegisterEmptyDialogTemplate(const char* module, UINT id, int cx, int cy, DWORD style,
                                 int pointSize = 8);
// Null when the module has no such template.
const DialogTemplate* FindDialogTemplate(const char* module, UINT id);

// Dialog units to pixels with fixed base units, independent of the installed fonts:
// 8 pt: 1.5 x 1.625 px per unit (base 6 x 13); 9 pt: 1.75 x 1.875 (base 7 x 15).
SIZE DialogUnitsToPixels(int pointSize, int cxDlu, int cyDlu);
RECT DialogRectToPixels(int pointSize, int x, int y, int cx, int cy);

}  // namespace tzwin
