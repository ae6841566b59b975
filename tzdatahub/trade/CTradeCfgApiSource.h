// The configuration source over the process's configuration client (CTradeCfgApi::GetInstance,
// made on first use and again after CTradeCfgApi::DestoryInstance).
//
// Threads: any; each call forwards at once to the client, which keeps its own threads' contract.
// Ownership: holds nothing; any number may be made.
#pragma once

#include "trade/IConfigSource.h"

// Has no data members, so copies and separate objects behave alike, and setting the user through
// one source changes the identity for requests made through the others. It offers a narrower set
// than the client: warnings and brackets are set through lists only, without the single-record
// forms.
class CTradeCfgApiSource : public IConfigSource {
public:
    // Call this before requests that should go out for a new user; requests already sent are not
    // changed.
    void SetQuoteUser(const std::string& userId, const std::string& token) override;
    // Takes the serial that one of the requests below returned.
    bool DelCallback(uint64_t serial) override;

    uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                   bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                   bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                   MsgCallback cb) override;
    uint64_t TradeReqBaseConfigGet(MsgCallback cb) override;

    uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                         MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningGet(MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                            const std::string& idNum, MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                               MsgCallback cb) override;
    uint64_t TradeReqWarningResultGet(MsgCallback cb) override;
    uint64_t TradeReqWarningResultClearAll(MsgCallback cb) override;

    // Both this call and TradeReqBracketsOrderGet need the user id and token spelled out, since
    // SetQuoteUser has no effect on them.
    uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                      const std::vector<BracketRecord>& list,
                                      MsgCallback cb) override;
    uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                      MsgCallback cb) override;
    uint64_t TradeReqBracketsGet(MsgCallback cb) override;
    // CfgApiBrackets is a plain struct, not a protobuf record like the other list items; the
    // client converts it.
    uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list, MsgCallback cb) override;

    uint64_t TradeReqActiveContractCodeGet(MsgCallback cb) override;

    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                 MsgCallback cb) override;
    uint64_t CfgOptionalShareGet(MsgCallback cb) override;
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                    MsgCallback cb) override;
};
