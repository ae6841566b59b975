/*
 * Copies each short-key item into a wizard entry, converting its key and description from UTF-8 to
 * wide text and leaving strPinyin empty.
 */
#include "CWizardShortKeyData.h"

#include <tzbase/CodePage.h>

#include "ShortKeyItems.h"

CWizardData CWizardShortKeyData::Load() {
    CWizardData out;
    std::vector<ShortKeyItem> items;
    if (!LoadShortKeyItems(items)) return out;
    for (const auto& item : items) {
        WIZARD_DATA data;
        data.strCode = CString(tzbase::Utf8ToWide(item.key));
        data.strType = L"SHORT_KEY";
        data.strName = CString(tzbase::Utf8ToWide(item.desc));
        data.strCmd = item.cmd;
        data.bTextCmd = item.bTextCmd;
        data.bCanGoBack = item.bCanGoBack;
        // No duplicate test: equal items in the file stay separate entries.
        out.Add(data, false);
    }
    return out;
}
