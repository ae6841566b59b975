#include "proto/ConfigMsgTable.h"

#include "config.pb.h"

namespace tzproto {

namespace {

const google::protobuf::FileDescriptor* ConfigFile() {
    return ReqConfigHead::descriptor()->file();
}

}  // namespace

const std::vector<ConfigMsgTable::Entry>& ConfigMsgTable::Entries() {
    static const std::vector<Entry> entries = {
        {"TradeReqBaseConfigSet", Config_ReqTradeBaseConfigSet, Config_RspTradeBaseConfigSet},
        {"TradeRspBaseConfigSet", Config_RspTradeBaseConfigSet, 0},
        {"TradeReqBaseConfigGet", Config_ReqTradeBaseConfigGet, Config_RspTradeBaseConfigGet},
        {"TradeRspBaseConfigGet", Config_RspTradeBaseConfigGet, 0},
        {"TradeReqGoldPriceWarningSet", Config_ReqTradeReqGoldPriceWarningSet,
         Config_RspTradeRspGoldPriceWarningSet},
        {"TradeRspGoldPriceWarningSet", Config_RspTradeRspGoldPriceWarningSet, 0},
        {"TradeReqGoldPriceWarningGet", Config_ReqTradeReqGoldPriceWarningGet,
         Config_RspTradeRspGoldPriceWarningGet},
        {"TradeRspGoldPriceWarningGet", Config_RspTradeRspGoldPriceWarningGet, 0},
        {"TradeReqGoldPriceWarningDelete", Config_ReqTradeReqGoldPriceWarningDelete,
         Config_RspTradeRspGoldPriceWarningDelete},
        {"TradeRspGoldPriceWarningDelete", Config_RspTradeRspGoldPriceWarningDelete, 0},
        {"TradeReqWarningResultGet", Config_ReqTradeReqWarningResultGet,
         Config_RspTradeReqWarningResultGet},
        {"TradeRsqWarningResultGet", Config_RspTradeReqWarningResultGet, 0},
        {"TradeReqWarningResultClearAll", Config_ReqTradeReqWarningResultClearAll,
         Config_RspTradeRspWarningResultClearAll},
        {"TradeRsqWarningResultClearAll", Config_RspTradeRspWarningResultClearAll, 0},
        {"TradeReqBracketsOrderSet", Config_ReqTradeReqBracketsOrderSet,
         Config_RspTradeRspBracketsOrderSet},
        {"TradeRspBracketsOrderSet", Config_RspTradeRspBracketsOrderSet, 0},
        {"TradeReqBracketsOrderGet", Config_ReqTradeReqBracketsOrderGet,
         Config_RspTradeRspBracketsOrderGet},
        {"TradeRspBracketsOrderGet", Config_RspTradeRspBracketsOrderGet, 0},
        {"TradeReqBracketsGet", Config_ReqTradeReqBracketsGet, Config_RspTradeRspBracketsGet},
        {"TradeRspBracketsGet", Config_RspTradeRspBracketsGet, 0},
        {"TradeReqBracketsSet", Config_ReqTradeReqBracketsSet, Config_RspTradeRspBracketsSet},
        {"TradeRspBracketsSet", Config_RspTradeRspBracketsSet, 0},
        {"TradeReqActiveContractCodeGet", Config_ReqActiveContractCodeGet,
         Config_RspActiveContractCodeGet},
        {"TradeRspActiveContractCodeGet", Config_RspActiveContractCodeGet, 0},
        {"ReqOptionalShareSet", Config_ReqOptionalShareSet, Config_RspOptionalShareSet},
        {"RspOptionalShareSet", Config_RspOptionalShareSet, 0},
        {"ReqOptionalShareGet", Config_ReqOptionalShareGet, Config_RspOptionalShareGet},
        {"RspOptionalShareGet", Config_RspOptionalShareGet, 0},
        {"ReqOptionalShareDelete", Config_ReqOptionalShareDelete, Config_RspOptionalShareDelete},
        {"RspOptionalShareDelete", Config_RspOptionalShareDelete, 0},
    };
    return entries;
}

const ConfigMsgTable::Entry* ConfigMsgTable::Find(int id) {
    for (const Entry& e : Entries()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

const ConfigMsgTable::Entry* ConfigMsgTable::FindByName(const std::string& name) {
    for (const Entry& e : Entries()) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

bool ConfigMsgTable::IsRequest(int id) {
    const Entry* e = Find(id);
    return e != nullptr && e->answeredBy != 0;
}

int ConfigMsgTable::ReplyIdOf(int requestId) {
    const Entry* e = Find(requestId);
    return e != nullptr ? e->answeredBy : 0;
}

const google::protobuf::Descriptor* ConfigMsgTable::DescriptorOf(int id) {
    const Entry* e = Find(id);
    return e != nullptr ? ConfigFile()->FindMessageTypeByName(e->name) : nullptr;
}

std::unique_ptr<google::protobuf::Message> ConfigMsgTable::NewMessage(int id) {
    const google::protobuf::Descriptor* d = DescriptorOf(id);
    if (d == nullptr) return nullptr;
    const google::protobuf::Message* proto =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(d);
    return std::unique_ptr<google::protobuf::Message>(proto != nullptr ? proto->New() : nullptr);
}

}  // namespace tzproto
