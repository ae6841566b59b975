/*
 * Holds constant caption tables and three shared, writable customer values, all handed out by
 * reference. Form texts are found by their control index, not by position.
 */
#include "TzTextTables.h"

namespace {

const std::vector<TzTextEntry> kTransferForm = {
    {1001, L"金额"},
    {1002, L"金额大写 :"},
    {1004, L"资金密码"},
    {1005, L"确定"},
    {1003, L""},
    {1006, L""},
    {1007, L""},
    {1008, L"银行>交易账号"},
    {1009, L"交易账号>银行"},
};

const std::vector<TzTextEntry> kCustomerLabels = {
    {CUSTOMER_INFO_CODE, L"交易编码 :"},
    {CUSTOMER_INFO_NAME, L"客户名称 :"},
    {CUSTOMER_INFO_AGENCY, L"所属代理机构 :"},
};

CString g_customerValues[3] = {L"-", L"-", L"-"};

}  // namespace

const std::vector<TzTextEntry>& TransferFormTexts() {
    return kTransferForm;
}

CString TransferFormText(int index) {
    for (const TzTextEntry& e : kTransferForm)
        if (e.index == index) return e.text;
    return CString();
}

const wchar_t* CustomerInfoTitle() {
    return L"客户信息";
}

const std::vector<TzTextEntry>& CustomerInfoLabels() {
    return kCustomerLabels;
}

CString& CustomerInfoValue(EmCustomerInfoItem item) {
    int i = (int)item;
    // An item outside 0 to 2 falls back to the first value; callers write through the reference,
    // so everyone sees the change.
    if (i < 0 || i > 2) i = 0;
    return g_customerValues[i];
}
