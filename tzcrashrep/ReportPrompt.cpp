#include "ReportPrompt.h"

#include <tzwin/MessageBox.h>

int ShowReportPrompt(const CString& text, const CString& caption, UINT type) {
    return MessageBox(nullptr, text.GetString(), caption.GetString(), type);
}
