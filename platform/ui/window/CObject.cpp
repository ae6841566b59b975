/*
 * Holds runtime class information and the message map lookup. Constructing an AFX_CLASSINIT puts a
 * class in a table, which FromName searches to create objects by name. FindMessageEntry starts at
 * the most derived message map and climbs through the base maps to the empty one of CCmdTarget.
 */
#include <tzwin/CObject.h>

#include <tzwin/Messages.h>

#include <cstring>
#include <vector>

CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
CRuntimeClass* CObject::GetThisClass() {
    return &classCObject;
}
CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
namespace {
std::vector<CRuntimeClass*>& ClassTable() {
    // Built on first use, so classes registered during the static initialisation of other files
    // find the table ready.
    static auto* t = new std::vector<CRuntimeClass*>;
    return *t;
}
}  // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    ClassTable().push_back(pNewClass);
}

CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    if (!name) return nullptr;
    // CObject's record is a plain static here and does not pass through AFX_CLASSINIT, so it is
    // matched by hand.
    if (std::strcmp(name, "CObject") == 0) return &CObject::classCObject;
    for (CRuntimeClass* c : ClassTable())
        if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* name) {
    CRuntimeClass* c = FromName(name);
    return c ? c->CreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The null function pointer is the end mark at which FindMessageEntry stops.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != nMessage) continue;
            if (nMessage == WM_COMMAND) {
                // An accelerator sends code 1 where a menu sends 0, so an entry for code 0 accepts
                // both.
                bool codeOk = e->nCode == nCode || (e->nCode == 0 && nCode == 1);
                if (codeOk && nID >= e->nID && nID <= e->nLastID) return e;
            } else if (nMessage == WM_NOTIFY) {
                if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
            } else {
                // Other messages match on the number alone; nCode and nID are ignored.
                return e;
            }
        }
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return nullptr;
}
