/*
 * Supplies only the runtime class information deriving CShellManager from CObject.
 */
#include <tzwin/CShellManager.h>

IMPLEMENT_DYNAMIC(CShellManager, CObject)
