#pragma once

#include "service.pb.h"

// What receivers read from a Response before using its data.
class CServiceAnswer {
public:
    // The service the answer belongs to. False when it is absent or a number ServiceType does
    // not declare: such an answer belongs to no service, not to ServiceDyna.
    static bool GetService(const tzproto::Response& rsp, tzproto::ServiceType* service);
    static bool IsService(const tzproto::Response& rsp, tzproto::ServiceType service);

    // Result present and ErrServiceOK.
    static bool IsOk(const tzproto::Response& rsp);

    // An information answer that clears the exchange's intraday data: the last QuoteData of the
    // answer carries Infos whose IFType is present and IFClear.
    static bool IsInfoClear(const tzproto::Response& rsp);
};
