/*
 * Turns short-key items into a Windows accelerator table and runs the item behind a command that
 * table sends. Init fills the table and m_bound in step, so a command id less kFirstCommand is the
 * index of its item. Translate must see a message before it is dispatched; on a match Windows
 * sends WM_COMMAND, which the window hands to Process. With nothing bound, both return 0.
 */
#include "CAccelerators.h"

#include <cctype>

#include "CCmdCenter.h"
#include "CJsonStructParser.h"
#include "CStepManager.h"

CAccelerators::CAccelerators() = default;

CAccelerators::~CAccelerators() {
    UnInit();
}

UINT CAccelerators::VirtualKeyOf(const std::string& keyName) {
    if (keyName.size() < 2 || keyName.size() > 3 || std::toupper((unsigned char)keyName[0]) != 'F')
        return 0;
    int n = 0;
    for (size_t i = 1; i < keyName.size(); ++i) {
        if (!std::isdigit((unsigned char)keyName[i])) return 0;
        n = n * 10 + (keyName[i] - '0');
    }
    // The leading-zero test keeps "F01" from passing as F1; F0 and F13 to F99 also end here.
    if (keyName[1] == '0' || n < 1 || n > 12) return 0;
    return VK_F1 + (n - 1);
}

bool CAccelerators::KeyChordOf(const std::string& keyName, WORD* key, BYTE* flags) {
    std::string name = keyName;
    BYTE virt = FVIRTKEY;
    std::string head = name.substr(0, 5);
    for (char& c : head) c = (char)std::tolower((unsigned char)c);
    if (head == "ctrl+") {
        virt |= FCONTROL;
        name = name.substr(5);
    }
    UINT vk = VirtualKeyOf(name);
    // A lone letter or digit counts only after Ctrl+, so plain typing triggers nothing. Its
    // upper-case ASCII code is its virtual key: "ctrl+k" gives 'K'.
    if (!vk && (virt & FCONTROL) && name.size() == 1 && std::isalnum((unsigned char)name[0]))
        vk = (UINT)std::toupper((unsigned char)name[0]);
    if (!vk) return false;
    *key = (WORD)vk;
    *flags = virt;
    return true;
}

int CAccelerators::Init() {
    std::vector<ShortKeyItem> items;
    LoadShortKeyItems(items);
    return Init(items);
}

int CAccelerators::Init(const std::vector<ShortKeyItem>& items) {
    UnInit();
    std::vector<ACCEL> table;
    for (const ShortKeyItem& item : items) {
        WORD vk = 0;
        BYTE virt = 0;
        if (!KeyChordOf(item.key, &vk, &virt)) continue;
        bool taken = false;
        // Flags are compared too, so F5 and Ctrl+F5 can both be bound.
        for (const ACCEL& a : table) taken = taken || (a.key == vk && a.fVirt == virt);
        if (taken) continue;  // the first item of a chord wins
        ACCEL a;
        a.fVirt = virt;
        a.key = vk;
        // Skipped items use up no id: of F1, F13 and F2, F2 gets 40001.
        a.cmd = (WORD)(kFirstCommand + m_bound.size());
        table.push_back(a);
        m_bound.push_back(item);
    }
    if (!table.empty()) m_hAccel = CreateAcceleratorTable(table.data(), (int)table.size());
    if (!m_hAccel) m_bound.clear();
    return (int)m_bound.size();
}

int CAccelerators::UnInit() {
    if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
    m_hAccel = nullptr;
    m_bound.clear();
    return 0;
}

int CAccelerators::Translate(HWND hWnd, MSG* pMsg) {
    if (!m_hAccel || !hWnd || !pMsg) return 0;
    return TranslateAccelerator(hWnd, m_hAccel, pMsg);
}

int CAccelerators::Process(WPARAM wParam, LPARAM) {
    // The high word is 1 for an accelerator and 0 for a menu item.
    if (HIWORD(wParam) != 1) return 0;
    UINT cmd = LOWORD(wParam);
    if (cmd < kFirstCommand || cmd >= kFirstCommand + m_bound.size()) return 0;
    RunShortKey(m_bound[cmd - kFirstCommand]);
    return 1;
}

bool CAccelerators::RunShortKey(const ShortKeyItem& item) {
    if (item.bTextCmd) {
        std::string cmd = item.cmd;
        return CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
    CStepManager* steps = AfxGetStepManager();
    // The JSON is parsed into a local copy, so a failed parse leaves the current step as it was.
    STEP_CONF step = steps->GetCurrentStep();
    CJsonStructParser parser(&step, std::string());
    if (!parser.JsonToStruct(item.cmd)) return false;
    if (item.bCanGoBack) {
        steps->GoStep(step);
    } else {
        steps->SetStep(step, true);
    }
    return true;
}
