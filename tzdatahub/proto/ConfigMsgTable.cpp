/*
 * Lists the configuration messages and decides what a reply leads to. The lookups inherited from
 * MsgIdTable scan Entries() by id or name and resolve a row's name in File(). IsDataStoreReply
 * builds on that lookup and on the row's group, while FollowUps works from the reply id and the
 * outcome alone. A new message therefore needs a row here, and a case in FollowUps if its reply
 * must trigger further requests.
 */
#include "proto/ConfigMsgTable.h"

#include "config.pb.h"

namespace tzproto {

const google::protobuf::FileDescriptor* ConfigMsgTable::File() {
    // Any message type of config.proto would lead to the same file descriptor. DescriptorOf
    // searches that file by short name, so the rows carry no package prefix.
    return ReqConfigHead::descriptor()->file();
}

const std::vector<ConfigMsgTable::Entry>& ConfigMsgTable::Entries() {
    // Built once, on first use, and returned by reference, so the row pointers that Find hands out
    // stay valid. Names are looked up exactly as written: a spelling such as
    // TradeRsqWarningResultGet must match the message type, or DescriptorOf and NewMessage give
    // nullptr. Find returns the first match, so a second row with the same id would never be
    // reached. A request's third value must be its reply's id, since 0 there makes IsRequest treat
    // it as a reply.
    static const std::vector<Entry> entries = {
        {"TradeReqBaseConfigSet", Config_ReqTradeBaseConfigSet, Config_RspTradeBaseConfigSet,
         Group::TradeSettings},
        {"TradeRspBaseConfigSet", Config_RspTradeBaseConfigSet, 0, Group::TradeSettings},
        {"TradeReqBaseConfigGet", Config_ReqTradeBaseConfigGet, Config_RspTradeBaseConfigGet,
         Group::TradeSettings},
        {"TradeRspBaseConfigGet", Config_RspTradeBaseConfigGet, 0, Group::TradeSettings},
        {"TradeReqGoldPriceWarningSet", Config_ReqTradeReqGoldPriceWarningSet,
         Config_RspTradeRspGoldPriceWarningSet, Group::PriceWarnings},
        {"TradeRspGoldPriceWarningSet", Config_RspTradeRspGoldPriceWarningSet, 0,
         Group::PriceWarnings},
        {"TradeReqGoldPriceWarningGet", Config_ReqTradeReqGoldPriceWarningGet,
         Config_RspTradeRspGoldPriceWarningGet, Group::PriceWarnings},
        {"TradeRspGoldPriceWarningGet", Config_RspTradeRspGoldPriceWarningGet, 0,
         Group::PriceWarnings},
        {"TradeReqGoldPriceWarningDelete", Config_ReqTradeReqGoldPriceWarningDelete,
         Config_RspTradeRspGoldPriceWarningDelete, Group::PriceWarnings},
        {"TradeRspGoldPriceWarningDelete", Config_RspTradeRspGoldPriceWarningDelete, 0,
         Group::PriceWarnings},
        {"TradeReqWarningResultGet", Config_ReqTradeReqWarningResultGet,
         Config_RspTradeReqWarningResultGet, Group::WarningResults},
        {"TradeRsqWarningResultGet", Config_RspTradeReqWarningResultGet, 0, Group::WarningResults},
        {"TradeReqWarningResultClearAll", Config_ReqTradeReqWarningResultClearAll,
         Config_RspTradeRspWarningResultClearAll, Group::WarningResults},
        {"TradeRsqWarningResultClearAll", Config_RspTradeRspWarningResultClearAll, 0,
         Group::WarningResults},
        {"TradeReqBracketsOrderSet", Config_ReqTradeReqBracketsOrderSet,
         Config_RspTradeRspBracketsOrderSet, Group::BracketOrders},
        {"TradeRspBracketsOrderSet", Config_RspTradeRspBracketsOrderSet, 0, Group::BracketOrders},
        {"TradeReqBracketsOrderGet", Config_ReqTradeReqBracketsOrderGet,
         Config_RspTradeRspBracketsOrderGet, Group::BracketOrders},
        {"TradeRspBracketsOrderGet", Config_RspTradeRspBracketsOrderGet, 0, Group::BracketOrders},
        {"TradeReqBracketsGet", Config_ReqTradeReqBracketsGet, Config_RspTradeRspBracketsGet,
         Group::AutoBrackets},
        {"TradeRspBracketsGet", Config_RspTradeRspBracketsGet, 0, Group::AutoBrackets},
        {"TradeReqBracketsSet", Config_ReqTradeReqBracketsSet, Config_RspTradeRspBracketsSet,
         Group::AutoBrackets},
        {"TradeRspBracketsSet", Config_RspTradeRspBracketsSet, 0, Group::AutoBrackets},
        {"TradeReqActiveContractCodeGet", Config_ReqActiveContractCodeGet,
         Config_RspActiveContractCodeGet, Group::ActiveContracts},
        {"TradeRspActiveContractCodeGet", Config_RspActiveContractCodeGet, 0,
         Group::ActiveContracts},
        {"ReqOptionalShareSet", Config_ReqOptionalShareSet, Config_RspOptionalShareSet,
         Group::WatchList},
        {"RspOptionalShareSet", Config_RspOptionalShareSet, 0, Group::WatchList},
        {"ReqOptionalShareGet", Config_ReqOptionalShareGet, Config_RspOptionalShareGet,
         Group::WatchList},
        {"RspOptionalShareGet", Config_RspOptionalShareGet, 0, Group::WatchList},
        {"ReqOptionalShareDelete", Config_ReqOptionalShareDelete, Config_RspOptionalShareDelete,
         Group::WatchList},
        {"RspOptionalShareDelete", Config_RspOptionalShareDelete, 0, Group::WatchList},
    };
    return entries;
}

bool ConfigMsgTable::IsDataStoreReply(int replyId) {
    const Entry* e = Find(replyId);
    // Unknown ids and requests are turned away here: 202 goes on to the group test, 201 does not.
    if (e == nullptr || e->answeredBy != 0) return false;
    // Only the two bracket groups are excluded, so replies of a newly added group would count as
    // data store replies by default.
    return e->group != Group::BracketOrders && e->group != Group::AutoBrackets;
}

std::vector<EnumMsgID> ConfigMsgTable::FollowUps(int replyId, bool succeeded) {
    switch (replyId) {
        case Config_RspTradeBaseConfigSet:
            // The outcome is ignored here: the settings are requested again after a refused change
            // as well as after an accepted one.
            return {Config_ReqTradeBaseConfigGet};
        case Config_RspTradeRspGoldPriceWarningSet:
        case Config_RspTradeRspGoldPriceWarningDelete:
        case Config_RspTradeRspWarningResultClearAll:
            if (succeeded) {
                // All three replies lead to both requests, the warnings first and then their
                // results, so clearing the results also fetches the warnings again.
                return {Config_ReqTradeReqGoldPriceWarningGet, Config_ReqTradeReqWarningResultGet};
            }
            break;
        case Config_RspTradeRspBracketsOrderSet:
            if (succeeded) return {Config_ReqTradeReqBracketsOrderGet};
            break;
        case Config_RspOptionalShareSet:
        case Config_RspOptionalShareDelete:
            // Setting and deleting a favourite both end in a fresh read of the watch list.
            if (succeeded) return {Config_ReqOptionalShareGet};
            break;
        default:
            break;
    }
    // Refused changes other than 202, replies without a case and unknown ids need nothing more.
    // The replies to the follow-up requests themselves (204, 208, 212, 218, 228) also land here,
    // so a chain stops after one round and cannot loop.
    return {};
}

}  // namespace tzproto
