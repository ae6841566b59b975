/*
 * Reads the service, result and information type of an answer, testing presence before value,
 * because a protobuf getter returns the default for an absent field and that could pass for a real
 * value.
 */
#include "CServiceAnswer.h"

bool CServiceAnswer::GetService(const tzproto::Response& rsp, tzproto::ServiceType* service) {
    if (!rsp.has_service()) {
        return false;
    }
    if (service != nullptr) {
        *service = rsp.service();
    }
    return true;
}

bool CServiceAnswer::IsService(const tzproto::Response& rsp, tzproto::ServiceType service) {
    tzproto::ServiceType got;
    return GetService(rsp, &got) && got == service;
}

bool CServiceAnswer::IsOk(const tzproto::Response& rsp) {
    return rsp.has_result() && rsp.result() == tzproto::ErrServiceOK;
}

bool CServiceAnswer::IsInfoClear(const tzproto::Response& rsp) {
    if (rsp.data_size() == 0) {
        return false;
    }
    // An IFClear in an earlier entry does not count when other data follows it.
    const tzproto::QuoteData& last = rsp.data(rsp.data_size() - 1);
    return last.has_infos() && last.infos().has_iftype() &&
           last.infos().iftype() == tzproto::IFClear;
}
