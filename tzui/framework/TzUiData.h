// The records of the UI data store (namespace tzui_data) and of the failures it collects.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <tzbase/CString.h>

#include "CJsonObj.h"

class CJsonCpp;

namespace tzui_data {

// The latest quote of a contract: the latest price first, then the day's change and the
// change ratio (a fraction of the previous close).
struct DynaData {
    double LastPrice = 0;
    double Change = 0;
    double ChangeRatio = 0;
    double OpenPrice = 0;
    double HighestPrice = 0;
    double LowestPrice = 0;
    double AveragePrice = 0;
    double Amount = 0;
    int64_t Volume = 0;
    int64_t Time = 0;
};

// The five-level order book.
struct MmpData {
    double BuyPrice1 = 0, BuyPrice2 = 0, BuyPrice3 = 0, BuyPrice4 = 0, BuyPrice5 = 0;
    double SellPrice1 = 0, SellPrice2 = 0, SellPrice3 = 0, SellPrice4 = 0, SellPrice5 = 0;
    int32_t BuyVolume1 = 0, BuyVolume2 = 0, BuyVolume3 = 0, BuyVolume4 = 0, BuyVolume5 = 0;
    int32_t SellVolume1 = 0, SellVolume2 = 0, SellVolume3 = 0, SellVolume4 = 0, SellVolume5 = 0;
};

// One contract. The store writes every field on the UI thread; read the plain fields there.
// The quote and the book are copied under the contract's lock from any thread.
struct Contract {
    std::string key;             // InstrumentID "." ExchangeID (trade side: code ".SGE")
    std::string InstrumentName;  // UTF-8
    std::string ExchangeID;
    int PriceDecimals = 2;
    double PreSettlementPrice = 0;
    double PreClosePrice = 0;
    double UpperLimitPrice = 0;
    double LowerLimitPrice = 0;
    // From the configuration service's active contracts.
    std::string ContractMechanismName;
    std::string ContractMechanismCode;
    bool isActive = false;
    int orderBy = 0;
    std::string Remark;
    int countLimit = 0;
    std::string goodsInStockOrDelay;
    double minPrice = 0;
    double securityDepositProportion = 0;  // margin ratio
    double transactionFare = 0;            // fee ratio

    // Copies; each first asks the store to keep the quote (the book) subscribed.
    DynaData GetDyna();
    MmpData GetMmp();
    // The copies without subscribing.
    DynaData PeekDyna() const;
    MmpData PeekMmp() const;
    void SetDyna(const DynaData& d);
    void SetMmp(const MmpData& m);

private:
    mutable std::mutex m_blockLock;
    DynaData m_dyna;
    MmpData m_mmp;
};

// One favourite of the user's watch list.
struct OptionalContract {
    std::string exchangeId;
    std::string code;  // without the exchange
    std::string name;  // UTF-8
    int sortIndex = 0;
    std::string Key() const { return code + "." + exchangeId; }
};

// A price warning: up to four conditions with their values, the two limit reminders.
struct TWarningInfo {
    std::string ContractCode;  // full key: code "." exchange
    bool UpPriceOn = false;
    double UpPrice = 0;
    bool DownPriceOn = false;
    double DownPrice = 0;
    bool RiseRatioOn = false;
    double RiseRatio = 0;  // percent
    bool FallRatioOn = false;
    double FallRatio = 0;  // percent
    bool LimitUpOn = false;
    bool LimitDownOn = false;
    bool OnlyOnce = false;  // once only, instead of once every trading day
    std::string idNum;
    bool IsActive = true;  // a new warning is active; read back from subIsActive
};

// A fired warning as the server keeps it.
struct TWarningResultInfo {
    std::string ContractCode;
    std::string WarningTime;
    std::string WarningReason;  // GBK text built from the reason object
    std::string Updatetime;
};

// The trade switches, in the order of the base configuration's fields.
struct TradeSettingData {
    bool isShowFundsColumn = true;
    bool isOrdersConfirm = true;
    bool isFastPcFsConfirm = true;
    bool isOrderRemoveConfirm = true;
    bool isOrderAllRemoveConfirm = true;
    bool isAutoBrackets = true;
};

}  // namespace tzui_data

// A pushed warning tip (the JSON object of the push's Msg).
struct WarningTipsInfo : public CJsonObj {
    CString contractCode;
    CString directionFlag;
    CString idNum;
    CString score;
    CString userI;
    bool Parsing(CJsonCpp& json) override;
    // Parses a UTF-8 JSON text; false when it is no object.
    bool Parse(const std::string& jsonText);
};

// One failed service request.
struct ReqItem {
    int64_t errorCode = 0;
    int64_t reqId = 0;
    int64_t msgId = 0;
    int64_t reserved = 0;
    std::string errorText;  // UTF-8
};
