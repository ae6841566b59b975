/*
 * Connects the control's navigation and title messages to the recording host.
 */
#include "BrowserTestSupport.h"

namespace browsertest {

BEGIN_MESSAGE_MAP(Host, CWnd)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &Host::OnNavigate)
ON_MESSAGE(WM_BROWSERTITLECHANGE, &Host::OnTitle)
END_MESSAGE_MAP()

}  // namespace browsertest
