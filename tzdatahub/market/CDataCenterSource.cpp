/*
 * Hands each request on to the one CDataCenter, moving request and callback so that neither is
 * copied here. Instance() alone does not create the centre; the first forwarded call does.
 */
#include "CDataCenterSource.h"

#include "CDataCenter.h"

CDataCenterSource* CDataCenterSource::Instance() {
    static CDataCenterSource source;
    return &source;
}

int CDataCenterSource::ReqQuote(tzproto::Request req, DataCallback cb) {
    return CDataCenter::getInstance()->ReqQuote(std::move(req), std::move(cb));
}

void CDataCenterSource::ReqCancel(int reqId, tzproto::ServiceType service) {
    CDataCenter::getInstance()->ReqCancel(reqId, service);
}

int CDataCenterSource::ReqIndicator(tzproto::IndiReq req, DataCallback cb) {
    return CDataCenter::getInstance()->ReqIndicator(std::move(req), std::move(cb));
}

void CDataCenterSource::CancelIndicator(int reqId) {
    // An id of -1 stands for a request that was not sent, so nothing is cancelled and the centre
    // is not created for it.
    if (reqId != -1) CDataCenter::getInstance()->CloseReq(reqId);
}

int CDataCenterSource::ReqPushData(tzproto::PushSubReq req, DataCallback cb) {
    return CDataCenter::getInstance()->ReqPushData(std::move(req), std::move(cb));
}
