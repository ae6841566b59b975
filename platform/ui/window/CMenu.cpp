/*
 * Models Windows menus as plain data: a global map leads from a handle to a list of items, and no
 * Qt menu exists until one is shown. The free functions work on handles, while CMenu wraps one
 * handle, owned or not. TrackPopupMenu offers the items to a chooser hook or builds a QMenu from
 * them, then returns the chosen id or posts it as WM_COMMAND. The map and the handle counter have
 * no lock, so calls must not run in parallel.
 */
#include <tzwin/CMenu.h>

#include "ModalLoop.h"
#include "WndInput.h"

#include <tzwin/CWnd.h>
#include <tzwin/private/WndAccess.h>

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// With MF_POPUP in flags, id holds the handle of the submenu instead of a command id.
struct MenuItem {
    UINT flags;
    UINT_PTR id;
    CString text;
};
struct MenuData {
    std::vector<MenuItem> items;
    std::unique_ptr<CMenu> wrapper;  // for FromHandle
};

std::map<uintptr_t, std::unique_ptr<MenuData>>& Menus() {
    // Allocated once and never freed, so menus destroyed by static destructors at exit still find
    // a live map.
    static auto* m = new std::map<uintptr_t, std::unique_ptr<MenuData>>;
    return *m;
}
uintptr_t g_nextMenu = 0x200;

MenuData* Find(HMENU h) {
    auto it = Menus().find(reinterpret_cast<uintptr_t>(h));
    return it == Menus().end() ? nullptr : it->second.get();
}

std::vector<tzwin::MenuItemModel> ModelOf(HMENU h, int depth = 0) {
    std::vector<tzwin::MenuItemModel> out;
    MenuData* d = Find(h);
    // The depth limit ends the recursion if a menu contains itself, directly or through a submenu.
    if (!d || depth > 16) return out;
    for (const MenuItem& it : d->items) {
        tzwin::MenuItemModel m;
        m.separator = (it.flags & MF_SEPARATOR) != 0;
        m.enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        m.checked = (it.flags & MF_CHECKED) != 0;
        m.text = it.text;
        if (it.flags & MF_POPUP)
            m.subItems = ModelOf(reinterpret_cast<HMENU>(it.id), depth + 1);
        else
            m.id = (UINT)it.id;
        out.push_back(std::move(m));
    }
    return out;
}

void Fill(QMenu* qm, HMENU h, int depth = 0) {
    MenuData* d = Find(h);
    if (!d || depth > 16) return;
    for (const MenuItem& it : d->items) {
        if (it.flags & MF_SEPARATOR) {
            qm->addSeparator();
            continue;
        }
        // Qt reads a single & as a shortcut mark, so it is doubled to show as written: "Cut &
        // Paste" becomes "Cut && Paste".
        QString text = QString::fromWCharArray(it.text.GetString()).replace('&', "&&");
        if (it.flags & MF_POPUP) {
            QMenu* sub = qm->addMenu(text);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            Fill(sub, reinterpret_cast<HMENU>(it.id), depth + 1);
            continue;
        }
        QAction* a = qm->addAction(text);
        // The id travels with the action, and TrackPopupMenu reads it back from the one that exec
        // returns.
        a->setData(QVariant::fromValue<qulonglong>(it.id));
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

// Finds an item by position or by command id, in this menu only, not its submenus. The pointer is
// good only until the item list next changes.
MenuItem* ItemBy(HMENU h, UINT key, UINT flags) {
    MenuData* d = Find(h);
    if (!d) return nullptr;
    if (flags & MF_BYPOSITION) return key < d->items.size() ? &d->items[key] : nullptr;
    for (auto& it : d->items)
        if (!(it.flags & MF_POPUP) && it.id == key) return &it;
    return nullptr;
}

}  // namespace

HMENU CreatePopupMenu() {
    // Handles advance by 16 and are not reused, so a stale handle finds nothing instead of a newer
    // menu.
    uintptr_t id = (g_nextMenu += 16);
    Menus()[id] = std::make_unique<MenuData>();
    return reinterpret_cast<HMENU>(id);
}

BOOL DestroyMenu(HMENU hMenu) {
    MenuData* d = Find(hMenu);
    if (!d) return FALSE;
    // The submenu handles are copied first because erasing the entry frees the item list.
    std::vector<HMENU> subs;
    for (auto& it : d->items)
        if (it.flags & MF_POPUP) subs.push_back(reinterpret_cast<HMENU>(it.id));
    if (d->wrapper) d->wrapper->m_hMenu = nullptr;
    auto wrapper = std::move(d->wrapper);
    // The entry goes before the submenus do, so a menu that contains itself is not found a second
    // time and the recursion ends.
    Menus().erase(reinterpret_cast<uintptr_t>(hMenu));
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    MenuData* d = Find(hMenu);
    if (!d) return FALSE;
    // The text is copied, and null becomes an empty string. A submenu added with MF_POPUP is
    // destroyed along with this menu, so no other owner should destroy it.
    d->items.push_back(MenuItem{uFlags, uIDNewItem, lpNewItem ? CString(lpNewItem) : CString()});
    return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT) {
    if (!Find(hMenu)) return FALSE;
    // The menu takes the mouse, as a modal dialog does: a window that held the capture (a button
    // that opens its menu on the press) loses it now, since the release goes to the menu.
    tzwin::CancelCapture(nullptr);
    // Zero stands for a dismissed menu, so an item with id 0 cannot be told from no choice.
    UINT chosen = 0;
    const auto& chooser = tzwin::ModalHooks::GetMenuChooser();
    if (chooser) {
        chosen = chooser(ModelOf(hMenu), POINT{x, y});
    } else if (tzwin::ModalHooks::TestMode()) {
        std::fprintf(stderr, "popup menu without a chooser in a test: dismissed\n");
    } else if (!tzwin::ModalLoop::QuitPending()) {
        CWnd* owner = CWnd::FromHandle(hWnd);
        QMenu menu(owner ? tzwin::WidgetOf(owner) : nullptr);
        Fill(&menu, hMenu);
        // Blocks until the user picks an item or closes the menu, and returns null in the latter
        // case.
        QAction* a = menu.exec(QPoint(x, y));
        if (a) chosen = (UINT)a->data().toULongLong();
    }
    if (uFlags & TPM_RETURNCMD) return (BOOL)chosen;
    // Posted, not sent, so the command is handled only after this function has returned. The id
    // must fit in the low 16 bits of wParam.
    if (chosen && hWnd) PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

CMenu::CMenu() = default;
CMenu::~CMenu() {
    if (m_owned && m_hMenu) {
        HMENU h = m_hMenu;
        m_hMenu = nullptr;
        ::DestroyMenu(h);
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    MenuData* d = Find(hMenu);
    if (!d) return nullptr;
    // The wrapper is made on first request and the same one is returned afterwards. It belongs to
    // the menu's entry and dies with it, so callers must not delete it or keep it longer.
    if (!d->wrapper) {
        d->wrapper = std::make_unique<CMenu>();
        d->wrapper->m_hMenu = hMenu;
    }
    return d->wrapper.get();
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = ::CreatePopupMenu();
    m_owned = true;
    return TRUE;
}
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    return ::DestroyMenu(h);
}
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu) return FALSE;
    m_hMenu = hMenu;
    // Attaching takes ownership: the destructor will destroy the menu unless Detach is called
    // first.
    m_owned = true;
    return TRUE;
}
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    return h;
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    MenuData* d = Find(m_hMenu);
    if (!d) return FALSE;
    // Appending is the fallback when no item has the given id. A position past the end is clamped,
    // so 9 in a menu of three items becomes 3.
    size_t pos = d->items.size();
    if (nFlags & MF_BYPOSITION) {
        pos = std::min<size_t>(nPosition, d->items.size());
    } else {
        for (size_t i = 0; i < d->items.size(); ++i)
            if (d->items[i].id == nPosition) pos = i;
    }
    d->items.insert(d->items.begin() + pos,
                    MenuItem{nFlags & ~(UINT)MF_BYPOSITION, nIDNewItem,
                             lpszNewItem ? CString(lpszNewItem) : CString()});
    return TRUE;
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    MenuData* d = Find(m_hMenu);
    MenuItem* it = ItemBy(m_hMenu, nPosition, nFlags);
    if (!d || !it) return FALSE;
    // The pointer's distance from the start of the vector is the item's index.
    d->items.erase(d->items.begin() + (it - d->items.data()));
    return TRUE;
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    MenuItem* it = ItemBy(m_hMenu, nIDCheckItem, nCheck);
    if (!it) return (UINT)-1;
    UINT old = it->flags & MF_CHECKED;
    // nCheck carries both the lookup mode and the new state, so only its MF_CHECKED bit is merged.
    // The former state is returned, or -1 if there is no such item.
    it->flags = (it->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    MenuItem* it = ItemBy(m_hMenu, nIDEnableItem, nEnable);
    if (!it) return (UINT)-1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both disabling bits are replaced together, so passing neither of them enables the item.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}
int CMenu::GetMenuItemCount() const {
    MenuData* d = Find(m_hMenu);
    return d ? (int)d->items.size() : -1;
}
UINT CMenu::GetMenuItemID(int nPos) const {
    MenuData* d = Find(m_hMenu);
    if (!d || nPos < 0 || nPos >= (int)d->items.size()) return (UINT)-1;
    const MenuItem& it = d->items[nPos];
    // A submenu has no command id and gives -1, as a bad position does; a separator gives 0.
    if (it.flags & MF_POPUP) return (UINT)-1;
    if (it.flags & MF_SEPARATOR) return 0;
    return (UINT)it.id;
}
CMenu* CMenu::GetSubMenu(int nPos) const {
    MenuData* d = Find(m_hMenu);
    if (!d || nPos < 0 || nPos >= (int)d->items.size() || !(d->items[nPos].flags & MF_POPUP))
        return nullptr;
    // The result is the submenu's shared wrapper, valid until that submenu is destroyed.
    return FromHandle(reinterpret_cast<HMENU>(d->items[nPos].id));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // Without a window no command is posted, and the choice shows only in the return value.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
std::vector<tzwin::MenuItemModel> CMenu::GetModel() const {
    return ModelOf(m_hMenu);
}
