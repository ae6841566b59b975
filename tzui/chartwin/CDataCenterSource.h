// The chart windows' data source over the process's market-data centre.
#pragma once

#include "IChartDataSource.h"

class CDataCenterSource : public IChartDataSource {
public:
    static CDataCenterSource* Instance();

    int ReqQuote(tzproto::Request req, DataCallback cb) override;
    void ReqCancel(int reqId, tzproto::ServiceType service) override;
    int ReqIndicator(tzproto::IndiReq req, DataCallback cb) override;
    void CancelIndicator(int reqId) override;
};
