// The keyboard wizard's shortcut entries: one per item of the short-key file, read afresh on
// every Load (type "SHORT_KEY"). A missing or unreadable file gives no entries.
#pragma once

#include "CWizardData.h"

class CWizardShortKeyData : public CWizardSource {
public:
    CWizardData Load() override;
};
