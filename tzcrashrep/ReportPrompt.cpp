/*
 * Passes the prompt to the skinned box and returns its answer.
 */
#include "ReportPrompt.h"

#include "CTZMessageBox.h"

int ShowReportPrompt(const CString& text, const CString& caption, UINT type) {
    return CTZMessageBox(text, caption, type);
}
