/*
 * Reads a page step from JSON and compares two steps field by field. Reading is tolerant: a
 * missing member, or one of the wrong type, keeps the value the step already had, so a partial
 * document only overrides what it names. The page type is the exception, as a bad one rejects the
 * whole document.
 */
#include "STEP_CONF.h"

#include "CJsonCpp.h"
#include "TzCfg.h"

namespace {

void ReadBool(CJsonCpp& json, const char* name, bool& out) {
    rapidjson::Value* v = json.GetValueByName(name);
    if (v && v->IsBool()) out = v->GetBool();
}

// IsInt accepts only whole numbers that fit 32 bits; 2.5 or a quoted "2" leaves out unchanged.
void ReadInt(CJsonCpp& json, const char* name, int& out) {
    rapidjson::Value* v = json.GetValueByName(name);
    if (v && v->IsInt()) out = v->GetInt();
}

void ReadText(CJsonCpp& json, const char* name, CString& out) {
    rapidjson::Value* v = json.GetValueByName(name);
    if (v && v->IsString()) out = CString(TzCfg::UTF8toUNICODE(v->GetString()));
}

// Shared by the contract list and the optional list, whose records have the same form.
void ReadList(CJsonCpp& json, const char* name, ContractListSC& out) {
    CJsonCpp* obj = json.IsObj(name) ? json.CreateObj(name) : nullptr;
    if (!obj) return;
    ReadText(*obj, "strExchageId", out.strExchageId);
    ReadBool(*obj, "bRightInfoShow", out.bRightInfoShow);
}

}  // namespace

// Returns false before any member is written, so a rejected document leaves the step intact. Past
// the page type check it succeeds even if other members are unusable.
bool STEP_CONF::Parsing(CJsonCpp& json) {
    if (!json.IsRead() || !json.GetValue() || !json.GetValue()->IsObject()) return false;
    // Starts from the present page, so a document without m_PageType keeps it.
    int pageType = m_PageType;
    if (rapidjson::Value* v = json.GetValueByName("m_PageType")) {
        if (!v->IsInt()) return false;
        pageType = v->GetInt();
        // The check relies on PAGE_CONTRACT_LIST and PAGE_MULTI_PERIOD being the lowest and
        // highest page values; a page added outside them would be refused.
        if (pageType < PAGE_CONTRACT_LIST || pageType > PAGE_MULTI_PERIOD) return false;
    }
    m_PageType = pageType;
    ReadText(json, "m_strContract", m_strContract);
    ReadList(json, "m_ContractListSC", m_ContractListSC);
    ReadList(json, "m_OptionalListSC", m_OptionalListSC);
    if (CJsonCpp* d =
            json.IsObj("m_ContractDetailsSC") ? json.CreateObj("m_ContractDetailsSC") : nullptr) {
        ReadBool(*d, "bRightInfoShow", m_ContractDetailsSC.bRightInfoShow);
        ReadBool(*d, "bDownInfoShow", m_ContractDetailsSC.bDownInfoShow);
        ReadBool(*d, "bIsKLineWnd", m_ContractDetailsSC.bIsKLineWnd);
        ReadInt(*d, "emKlineCycle", m_ContractDetailsSC.emKlineCycle);
        ReadInt(*d, "emKlineMaOrOther", m_ContractDetailsSC.emKlineMaOrOther);
        ReadInt(*d, "emKlineIndex", m_ContractDetailsSC.emKlineIndex);
        ReadInt(*d, "emKlineMapCount", m_ContractDetailsSC.emKlineMapCount);
    }
    // The record is accepted under either name; if both are present, the second one read,
    // "DealDetailSC", wins.
    for (const char* name : {"m_DealDetailSC", "DealDetailSC"}) {
        if (CJsonCpp* d = json.IsObj(name) ? json.CreateObj(name) : nullptr)
            ReadBool(*d, "bRightInfoShow", m_DealDetailSC.bRightInfoShow);
    }
    return true;
}

// A field added to a step must be added here too, or steps differing only in it count as equal.
// The URL of m_MoreInfoSC is compared although Parsing does not read it.
bool STEP_CONF::operator==(const STEP_CONF& o) const {
    const ContractDetailsSC &a = m_ContractDetailsSC, &b = o.m_ContractDetailsSC;
    return m_PageType == o.m_PageType && m_strContract == o.m_strContract &&
           m_ContractListSC.strExchageId == o.m_ContractListSC.strExchageId &&
           m_ContractListSC.bRightInfoShow == o.m_ContractListSC.bRightInfoShow &&
           m_OptionalListSC.strExchageId == o.m_OptionalListSC.strExchageId &&
           m_OptionalListSC.bRightInfoShow == o.m_OptionalListSC.bRightInfoShow &&
           a.bRightInfoShow == b.bRightInfoShow && a.bDownInfoShow == b.bDownInfoShow &&
           a.bIsKLineWnd == b.bIsKLineWnd && a.emKlineCycle == b.emKlineCycle &&
           a.emKlineMaOrOther == b.emKlineMaOrOther && a.emKlineIndex == b.emKlineIndex &&
           a.emKlineMapCount == b.emKlineMapCount &&
           m_DealDetailSC.bRightInfoShow == o.m_DealDetailSC.bRightInfoShow &&
           m_MoreInfoSC.strUrl == o.m_MoreInfoSC.strUrl;
}
