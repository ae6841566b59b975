// Popup menus built item by item and shown with TrackPopupMenu (a modal loop). A test hook can
// answer them (tzwin::ModalHooks); without one a Qt menu runs.
#pragma once

#include <tzwin/CObject.h>
#include <tzwin/ModalHooks.h>

class CWnd;

class CMenu : public CObject {
public:
    CMenu();
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // MF_STRING, MF_GRAYED/MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP (nIDNewItem = HMENU).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCWSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;

    // With TPM_RETURNCMD: returns the chosen id (0 when dismissed). Without it the id goes to
    // pWnd as WM_COMMAND and the return value is non-zero when an item was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // The menu as a model (for hooks and tests).
    std::vector<tzwin::MenuItemModel> GetModel() const;

private:
    bool m_owned = false;
};

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    LPCRECT prcRect);
