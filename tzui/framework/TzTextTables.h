// The library's static text tables: texts of the fund transfer page with the index of the control
// that shows them. Built when the library loads; read (and the shared values written) on the UI
// thread.
#pragma once

#include <vector>

#include <tzbase/CString.h>

struct TzTextEntry {
    int index;
    const wchar_t* text;
};

// The transfer form's nine controls in creation order: captions 1001, 1002, 1004, the OK button
// 1005, the capitals display 1003, the amount edit 1006, the fund-password edit 1007 and the two
// direction check boxes 1008 and 1009.
const std::vector<TzTextEntry>& TransferFormTexts();
// The text of a transfer-form index; empty for an unknown index.
CString TransferFormText(int index);

// The customer information panel: its title and its three labels (trading code, customer name,
// agency), in the panel's order.
enum EmCustomerInfoItem { CUSTOMER_INFO_CODE = 0, CUSTOMER_INFO_NAME, CUSTOMER_INFO_AGENCY };
const wchar_t* CustomerInfoTitle();
const std::vector<TzTextEntry>& CustomerInfoLabels();
// The three values the panel shows, shared by the library ("-" until the account is known).
CString& CustomerInfoValue(EmCustomerInfoItem item);
