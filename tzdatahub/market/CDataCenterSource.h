// The market-data source over the process's data centre (CDataCenter::getInstance on first use).
//
// Threads: any; each call forwards at once to the centre, which keeps its own threads' contract.
// Ownership: holds nothing; Instance() is one process-wide object, and any number of others may
// be made.
#pragma once

#include "IMarketDataSource.h"

class CDataCenterSource : public IMarketDataSource {
public:
    static CDataCenterSource* Instance();

    int ReqQuote(tzproto::Request req, DataCallback cb) override;
    void ReqCancel(int reqId, tzproto::ServiceType service) override;
    int ReqIndicator(tzproto::IndiReq req, DataCallback cb) override;
    void CancelIndicator(int reqId) override;
    int ReqPushData(tzproto::PushSubReq req, DataCallback cb) override;
};
