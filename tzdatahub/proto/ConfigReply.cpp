/*
 * Judges configuration replies and derives keys and decimals from their records. Read supplies the
 * configuration server's own tests for an envelope error and for success, and leaves the order of
 * the steps to ReplyReader. The other functions work on messages already parsed.
 */
#include "proto/ConfigReply.h"

#include "proto/ReplyReader.h"

namespace tzproto {

bool ConfigReply::HasEnvelopeError(const BaseMsg& msg) {
    // An error record with code 0 is not an error.
    return msg.head().has_error() && msg.head().error().code() != 0;
}

const RspConfigHead* ConfigReply::HeadOf(const google::protobuf::Message& reply) {
    return ReplyReader<RspConfigHead>::HeadOf(reply);
}

bool ConfigReply::Succeeded(const RspConfigHead& head) {
    return head.has_hrspcode() && head.hrspcode() == SUCCESS;
}

ReplyStatus ConfigReply::Read(const BaseMsg& msg, int expectedId,
                              google::protobuf::Message& reply) {
    return ReplyReader<RspConfigHead>::Read(HasEnvelopeError(msg), msg, expectedId, reply,
                                            &Succeeded);
}

std::vector<const TradeRspActiveContractCodeGet_RspActiveContractCodeGet*>
ConfigReply::ActiveContracts(const TradeRspActiveContractCodeGet& reply) {
    std::vector<const TradeRspActiveContractCodeGet_RspActiveContractCodeGet*> out;
    for (const auto& r : reply.activecontractcodeget()) {
        // The pointers refer into reply, so it must outlive the list unchanged; r must stay a
        // reference, as a copy would leave them dangling.
        if (r.isactive()) out.push_back(&r);
    }
    return out;
}

std::string ConfigReply::ContractKey(
    const TradeRspActiveContractCodeGet_RspActiveContractCodeGet& r) {
    return r.contractcode() + "." + r.contractmechanismcode();
}

std::string ConfigReply::FavouriteKey(const CommonOptionalShare& share) {
    return share.contractcode() + "." + share.marketcode();
}

int ConfigReply::PriceDecimals(double minPrice) {
    // The limits are strict: 0.01 gives 2, 0.1 gives 1 and 1 gives 0. Zero and negative values
    // give 3.
    if (minPrice < 0.01) return 3;
    if (minPrice < 0.1) return 2;
    if (minPrice < 1) return 1;
    return 0;
}

}  // namespace tzproto
