/*
 * Holds the process-wide default visual manager class in an atomic pointer. Null or unrelated
 * classes leave it unchanged, and the base class is the answer until one is set.
 */
#include <tzwin/CMFCVisualManager.h>

#include <atomic>

IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)

namespace {
std::atomic<CRuntimeClass*> g_defaultManager{nullptr};
}

void CMFCVisualManager::SetDefaultManager(CRuntimeClass* pRTI) {
    if (pRTI && pRTI->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager))) g_defaultManager = pRTI;
}

CRuntimeClass* CMFCVisualManager::GetDefaultManagerClass() {
    CRuntimeClass* current = g_defaultManager.load();
    return current ? current : RUNTIME_CLASS(CMFCVisualManager);
}
