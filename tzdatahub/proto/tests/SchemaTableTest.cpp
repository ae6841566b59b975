// The trade and configuration schema field by field: number, label, type, name and declared
// default of every field, and the numbers of every enumeration value. Any change here changes
// what goes over the wire to the trade or the configuration server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "config.pb.h"
#include "trade.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// One expected row. The texts are compared with the output of MessageText or EnumText as plain
// strings, so spacing, separators, letter case and order all count.
struct Shape {
    // Written without the package, exactly as LocalName returns it, because ExpectShapes uses it
    // as the lookup key. The type tzproto.TradeReqLogin.ReqLogin is listed as
    // TradeReqLogin.ReqLogin.
    const char* name;  // message or enumeration, nested names joined by "."
    // For a message, each field is its number, label, type and name, with "=" and the default if
    // one is declared, and fields are joined by "; " in number order. "2 opt string OrderId=-1" is
    // optional string field 2 whose default is the text -1. For an enumeration, the values are
    // NAME=number, joined by single spaces in declaration order.
    const char* fields;
};

// Rows may stand in any order, since they are looked up by name, but a nested type needs its own
// row beside its parent's. Long texts are split into adjacent literals, which the compiler joins
// without adding anything, so the space at a break must be inside one of the pieces. Defaults are
// part of the contract: isShowFundsColumn has "=true" in the set request and no default in the get
// reply, and the two texts are not interchangeable.
const Shape kConfigShapes[] = {
    {"HRspCodeEnum", "SUCCESS=1 FAILURE=-1"},
    {"GoldPriceWarningSetEnum", "UPDATE=1 INSERT=2"},
    {"WarnMethodEnum", "EVERYDAY_ONE_TIME=1 ONLY_ONE=2"},
    {"BracketSetEnum", "B=1 S=2"},
    {"BracketFlagSetEnum", "BRACKETFLAG_EARN=1 BRACKETFLAG_DEFICIT=2"},
    {"BracketActionSetEnum",
     "BRACKETACTION_NEW=1 BRACKETACTION_SENDTOSZ=2 BRACKETACTION_CANCEL=3 BRACKETACTION_UPDATE=4"},
    {"ReqConfigHead", "1 req string HUserId; 2 opt string HUserToken"},
    {"RspConfigHead", "1 req string HUserId; 2 req HRspCodeEnum HRspCode; 3 req string HRspMsg"},
    {"TradeReqBaseConfigSet",
     "1 req ReqConfigHead Head; 2 req TradeReqBaseConfigSet.ReqBaseConfigSet BaseConfigSet"},
    {"TradeReqBaseConfigSet.ReqBaseConfigSet",
     "1 req bool isShowFundsColumn=true; 2 req bool isOrdersConfirm=true; 3 req bool "
     "isFastPcFsConfirm=true; 4 req bool isOrderRemoveConfirm=true; 5 req bool "
     "isOrderAllRemoveConfirm=true; 6 req bool isAutoBrackets=true; 7 req string ActionTime"},
    {"TradeRspBaseConfigSet", "1 req RspConfigHead Head"},
    {"TradeReqBaseConfigGet", "1 req ReqConfigHead Head"},
    {"TradeRspBaseConfigGet",
     "1 req RspConfigHead Head; 2 req TradeRspBaseConfigGet.RspBaseConfigGet BaseConfigGet"},
    {"TradeRspBaseConfigGet.RspBaseConfigGet",
     "1 req bool isShowFundsColumn; 2 req bool isOrdersConfirm; 3 req bool isFastPcFsConfirm; 4 "
     "req bool isOrderRemoveConfirm; 5 req bool isOrderAllRemoveConfirm; 6 req bool "
     "isAutoBrackets"},
    {"TradeReqGoldPriceWarningSet",
     "1 req ReqConfigHead Head; 2 rep TradeReqGoldPriceWarningSet.ReqGoldPriceWarningSet "
     "GoldPriceWarningSet"},
    {"TradeReqGoldPriceWarningSet.ReqGoldPriceWarningSet",
     "1 req string ContractCode; 2 req double Scores; 3 req WarnMethodEnum WarnMethod; 4 req "
     "string ActionTime; 5 req GoldPriceWarningSetEnum ActionEnum; 6 req bool isShow; 7 req double "
     "CurrentPrice; 8 req string Direction; 9 req bool WarningFlag=false; 10 req double OpenPrice; "
     "11 req string idNum; 12 req bool subIsActive; 13 req string marketCode"},
    {"TradeRspGoldPriceWarningSet", "1 req RspConfigHead Head"},
    {"TradeReqGoldPriceWarningGet", "1 req ReqConfigHead Head"},
    {"TradeRspGoldPriceWarningGet",
     "1 req RspConfigHead Head; 2 rep TradeRspGoldPriceWarningGet.ReqGoldPriceWarningGet "
     "GoldPriceWarningGet"},
    {"TradeRspGoldPriceWarningGet.ReqGoldPriceWarningGet",
     "1 req string ContractCode; 2 req double Scores; 3 req WarnMethodEnum WarnMethod; 4 req "
     "string ActionTime; 5 req GoldPriceWarningSetEnum ActionEnum; 6 req bool isShow; 7 req double "
     "CurrentPrice; 8 req string Direction; 9 req bool WarningFlag=false; 10 req double OpenPrice; "
     "11 req string idNum; 12 req string Updatetime; 13 req bool subIsActive; 14 req string "
     "marketCode"},
    {"TradeReqGoldPriceWarningDelete",
     "1 req ReqConfigHead Head; 2 rep TradeReqGoldPriceWarningDelete.ReqGoldPriceWarningDelete "
     "GoldPriceWarningDelete"},
    {"TradeReqGoldPriceWarningDelete.ReqGoldPriceWarningDelete",
     "1 req string ContractCode; 2 req string idNum"},
    {"TradeRspGoldPriceWarningDelete", "1 req RspConfigHead Head"},
    {"TradeReqWarningResultGet", "1 req ReqConfigHead Head"},
    {"TradeRsqWarningResultGet",
     "1 req RspConfigHead Head; 2 rep TradeRsqWarningResultGet.RsqWarningResultGet "
     "WarningResultGet"},
    {"TradeRsqWarningResultGet.RsqWarningResultGet",
     "1 req string ContractCode; 2 req string WarningTime; 3 req string WarningReason; 4 req "
     "string Updatetime"},
    {"TradeReqWarningResultClearAll", "1 req ReqConfigHead Head"},
    {"TradeRsqWarningResultClearAll", "1 req RspConfigHead Head"},
    {"TradeReqBracketsOrderSet",
     "1 req ReqConfigHead Head; 2 rep TradeReqBracketsOrderSet.ReqBracketsOrderSet BracketsSet"},
    {"TradeReqBracketsOrderSet.ReqBracketsOrderSet",
     "1 req string ContractCode; 2 opt string OrderId=-1; 3 req double OnEventPrice; 4 req "
     "BracketSetEnum BracketSetEnum; 5 req int64 CountNumber; 6 req BracketFlagSetEnum "
     "bracketFlagSetEnum; 7 req string idNum; 8 req BracketActionSetEnum bracketActionSetEnum; 9 "
     "req double OrderPrice; 10 req bool isActive"},
    {"TradeRspBracketsOrderSet", "1 req RspConfigHead Head"},
    {"TradeReqBracketsOrderGet", "1 req ReqConfigHead Head"},
    {"TradeRspBracketsOrderGet",
     "1 req RspConfigHead Head; 2 rep TradeRspBracketsOrderGet.RspBracketsOrderGet BracketsGet"},
    {"TradeRspBracketsOrderGet.RspBracketsOrderGet",
     "1 req string ContractCode; 2 opt string OrderId=-1; 3 req double OnEventPrice; 4 req "
     "BracketSetEnum BracketSetEnum; 5 req int64 CountNumber; 6 req BracketFlagSetEnum "
     "bracketFlagSetEnum; 7 req string idNum; 8 req BracketActionSetEnum bracketActionSetEnum; 9 "
     "req string LastUpdateTime; 10 req double OrderPrice; 11 req bool isActive"},
    {"TradeReqBracketsGet", "1 req ReqConfigHead Head"},
    {"TradeRspBracketsGet",
     "1 req RspConfigHead Head; 2 rep TradeRspBracketsGet.RspBracketsGet BracketsGet"},
    {"TradeRspBracketsGet.RspBracketsGet",
     "1 req string ContractCode; 2 req double EarnMinPrice; 3 req double DeficitMinPrice; 4 req "
     "string LastUpdateTime; 5 req bool isShow; 6 req string ContractMechanismCode"},
    {"TradeReqBracketsSet",
     "1 req ReqConfigHead Head; 2 rep TradeReqBracketsSet.ReqBracketsSet BracketsSet"},
    {"TradeReqBracketsSet.ReqBracketsSet",
     "1 req string ContractCode; 2 req double EarnMinPrice; 3 req double DeficitMinPrice; 4 req "
     "string LastUpdateTime; 5 req bool isShow; 6 req string ContractMechanismCode"},
    {"TradeRspBracketsSet", "1 req RspConfigHead Head"},
    {"TradeReqActiveContractCodeGet", "1 req ReqConfigHead Head"},
    {"TradeRspActiveContractCodeGet",
     "1 req RspConfigHead Head; 2 rep TradeRspActiveContractCodeGet.RspActiveContractCodeGet "
     "activeContractCodeGet"},
    {"TradeRspActiveContractCodeGet.RspActiveContractCodeGet",
     "1 req string ContractCode; 2 req string ContractMechanismName=-1; 3 req string "
     "ContractMechanismCode=-1; 4 req bool isActive; 5 req int32 orderBy; 6 opt string Remark=-1; "
     "7 req int32 countLimit; 8 req string goodsInStockOrDelay; 9 req double minPrice; 10 req "
     "double securityDepositProportion; 11 req double transactionFare"},
    {"ReqOptionalShareSet",
     "1 req ReqConfigHead head; 2 rep CommonOptionalShare common; 3 req int64 modifyTime"},
    {"RspOptionalShareSet", "1 req RspConfigHead head; 2 req int32 dealType"},
    {"ReqOptionalShareGet", "1 req ReqConfigHead head"},
    {"RspOptionalShareGet",
     "1 req RspConfigHead head; 2 rep CommonOptionalShare common; 3 opt int64 modifyTime"},
    {"ReqOptionalShareDelete", "1 req ReqConfigHead head; 2 rep CommonOptionalShare common"},
    {"RspOptionalShareDelete", "1 req RspConfigHead head"},
    {"CommonOptionalShare",
     "1 req string marketCode; 2 req string contractCode; 3 req string contractName; 4 req int32 "
     "orderBy"},
};

// The same notation as the configuration table, but with messages only and no declared defaults.
// Nested names repeat under different parents: RspPositionQuery exists in both
// TradeRspPositionQuery and TradeRspPositionSplitQuery with different fields, and only the
// qualified name keeps the two rows apart. Changing a message therefore means finding the row by
// its full dotted name.
const Shape kTradeShapes[] = {
    {"ReqHead", "1 req string HUserId; 2 req string HSerialNo"},
    {"RspHead",
     "1 req string HUserId; 2 req string HSerialNo; 3 req string HRspMsg; 4 req int64 HRspCode"},
    {"TradeReqLogin", "1 req ReqHead Head; 2 req TradeReqLogin.ReqLogin Login"},
    {"TradeReqLogin.ReqLogin", "1 req string UserPwd"},
    {"TradeRspLogin", "1 req RspHead Head; 2 req TradeRspLogin.RspLogin Login"},
    {"TradeRspLogin.RspLogin",
     "1 opt string UserName; 2 opt string AcctType; 3 opt string MemberId; 4 opt string "
     "MemberName; 5 opt string BranchId; 6 opt string BranchName; 7 opt string MSysStat; 8 opt "
     "string BSysStat; 9 opt string ExchDate; 10 opt string SysDate; 11 opt string ExchTime; 12 "
     "opt string LastExchDate; 13 opt string Account"},
    {"TradeReqUpExchPwd", "1 req ReqHead Head; 2 req TradeReqUpExchPwd.ReqUpExchPwd UpExchPwd"},
    {"TradeReqUpExchPwd.ReqUpExchPwd", "1 req string ExchPwd; 2 req string OldExchPwd"},
    {"TradeRspUpExchPwd", "1 req RspHead Head"},
    {"TradeReqUpFundPwd", "1 req ReqHead Head; 2 req TradeReqUpFundPwd.ReqUpFundPwd UpFundPwd"},
    {"TradeReqUpFundPwd.ReqUpFundPwd", "1 req string FundPwd; 2 req string OldFundPwd"},
    {"TradeRspUpFundPwd", "1 req RspHead Head"},
    {"TradeReqOrder", "1 req ReqHead Head; 2 req TradeReqOrder.ReqOrder Order"},
    {"TradeReqOrder.ReqOrder",
     "1 req string ProdCode; 2 req string Bs; 3 req string OffsetFlag; 4 req double EntrPrice; 5 "
     "req int64 EntrAmount"},
    {"TradeRspOrder", "1 req RspHead Head; 2 req TradeRspOrder.RspOrder Order"},
    {"TradeRspOrder.RspOrder", "1 req string LocalOrderNo"},
    {"TradeReqCancelOrder",
     "1 req ReqHead Head; 2 req TradeReqCancelOrder.ReqCancelOrder CancelOrder"},
    {"TradeReqCancelOrder.ReqCancelOrder", "1 req string ProdCode; 2 req string OrderNo"},
    {"TradeRspCancelOrder", "1 req RspHead Head"},
    {"TradeReqOrderQuery", "1 req ReqHead Head; 2 req TradeReqOrderQuery.ReqOrderQuery OrderQuery"},
    {"TradeReqOrderQuery.ReqOrderQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string ProdCode; 4 opt string ExchType; "
     "5 opt string OffsetFlag"},
    {"TradeRspOrderQuery", "1 req RspHead Head; 2 rep TradeRspOrderQuery.RspOrderQuery OrderQuery"},
    {"TradeRspOrderQuery.RspOrderQuery",
     "1 req string OrderNo; 2 req string EntrDate; 3 req string EntrTime; 4 req string ProdCode; 5 "
     "req int64 EntrAmt; 6 req double EntrPrice; 7 req int64 UnmatchAmt; 8 req string Bs; 9 req "
     "string OffsetFlag; 10 req string EntrStat; 11 req string CancelTime; 12 req string "
     "LocalOrderNo; 13 opt string ExchType; 14 opt string MarketId"},
    {"TradeReqOrderHisQuery",
     "1 req ReqHead Head; 2 req TradeReqOrderHisQuery.ReqOrderHisQuery OrderHisQuery"},
    {"TradeReqOrderHisQuery.ReqOrderHisQuery",
     "1 req string StartDate; 2 req string EndDate; 3 req int64 PaginalNum; 4 req int64 CurrPage; "
     "5 opt string ProdCode; 6 opt string ExchType; 7 opt string OffsetFlag"},
    {"TradeRspOrderHisQuery",
     "1 req RspHead Head; 2 rep TradeRspOrderHisQuery.RspOrderHisQuery OrderHisQuery"},
    {"TradeRspOrderHisQuery.RspOrderHisQuery",
     "1 req string OrderNo; 2 req string EntrDate; 3 req string EntrTime; 4 req string ProdCode; 5 "
     "req int64 EntrAmt; 6 req double EntrPrice; 7 req int64 UnmatchAmt; 8 req string Bs; 9 req "
     "string OffsetFlag; 10 req string EntrStat; 11 req string CancelTime; 12 req string "
     "LocalOrderNo; 13 opt string ExchType; 14 opt string MarketId"},
    {"TradeReqMatchQuery", "1 req ReqHead Head; 2 req TradeReqMatchQuery.ReqMatchQuery MatchQuery"},
    {"TradeReqMatchQuery.ReqMatchQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string ProdCode; 4 opt string ExchType; "
     "5 opt string OffsetFlag"},
    {"TradeRspMatchQuery", "1 req RspHead Head; 2 rep TradeRspMatchQuery.RspMatchQuery MatchQuery"},
    {"TradeRspMatchQuery.RspMatchQuery",
     "1 req string ExchDate; 2 req string ExchTime; 3 req string MatchNo; 4 req string OrderNo; 5 "
     "req string ProdCode; 6 req double MatchPrice; 7 req int64 MatchAmount; 8 req string Bs; 9 "
     "req string OffsetFlag; 10 req string DeliFlag; 11 req double ExchBal; 12 req double "
     "ExchFare; 13 req double Margin; 14 req string LocalOrderNo; 15 opt string ExchType; 16 opt "
     "string MarketId"},
    {"TradeReqMatchHisQuery",
     "1 req ReqHead Head; 2 req TradeReqMatchHisQuery.ReqMatchHisQuery MatchHisQuery"},
    {"TradeReqMatchHisQuery.ReqMatchHisQuery",
     "1 req string StartDate; 2 req string EndDate; 3 req int64 PaginalNum; 4 req int64 CurrPage; "
     "5 opt string ProdCode; 6 opt string ExchType; 7 opt string OffsetFlag"},
    {"TradeRspMatchHisQuery",
     "1 req RspHead Head; 2 rep TradeRspMatchHisQuery.RspMatchHisQuery MatchHisQuery"},
    {"TradeRspMatchHisQuery.RspMatchHisQuery",
     "1 req string ExchDate; 2 req string ExchTime; 3 req string MatchNo; 4 req string OrderNo; 5 "
     "req string ProdCode; 6 req double MatchPrice; 7 req int64 MatchAmount; 8 req string Bs; 9 "
     "req string OffsetFlag; 10 req string DeliFlag; 11 req double ExchBal; 12 req double "
     "ExchFare; 13 req double Margin; 14 req string LocalOrderNo; 15 opt string ExchType; 16 opt "
     "string MarketId"},
    {"TradeReqFundTransfer",
     "1 req ReqHead Head; 2 req TradeReqFundTransfer.ReqFundTransfer FundTransfer"},
    {"TradeReqFundTransfer.ReqFundTransfer",
     "1 req string AccessWay; 2 req double ExchBal; 3 opt string ExchPwd; 4 req string FundPwd"},
    {"TradeRspFundTransfer", "1 req RspHead Head"},
    {"TradeReqFundQuery", "1 req ReqHead Head"},
    {"TradeRspFundQuery", "1 req RspHead Head; 2 rep TradeRspFundQuery.RspFundQuery FundQuery"},
    {"TradeRspFundQuery.RspFundQuery",
     "1 req string CurrencyId; 2 req double CurrBal; 3 req double CurrCanUse; 4 req double "
     "CurrCanGet; 5 req double ExchFrozBal; 6 req double PosiMargin; 7 req double StorMargin; 8 "
     "req double ExchFare; 9 req double FloatSurplus"},
    {"TradeReqStorageQuery", "1 req ReqHead Head"},
    {"TradeRspStorageQuery",
     "1 req RspHead Head; 2 rep TradeRspStorageQuery.RspStorageQuery StorageQuery"},
    {"TradeRspStorageQuery.RspStorageQuery",
     "1 req string VarietyId; 2 req int64 CurrAmt; 3 req int64 CurrCanUse; 4 req int64 EntrAmt; 5 "
     "req double StoragePrice"},
    {"TradeReqPositionQuery", "1 req ReqHead Head"},
    {"TradeRspPositionQuery",
     "1 req RspHead Head; 2 rep TradeRspPositionQuery.RspPositionQuery PositionQuery"},
    {"TradeRspPositionQuery.RspPositionQuery",
     "1 opt string ProdCode; 2 opt int64 LongAmt; 3 opt int64 ShortAmt; 4 opt int64 CanUseLong; 5 "
     "opt int64 CanUseShort; 6 opt int64 DayOpenLong; 7 opt int64 DayOpenShort; 8 opt int64 "
     "DayCovLong; 9 opt int64 DayCovShort; 10 opt double LongOpenPrice; 11 opt double "
     "ShortOpenPrice; 12 opt double LongPosiPrice; 13 opt double ShortPosiPrice; 14 opt double "
     "LongMargin; 15 opt double ShortMargin; 16 opt double LastSettlePrice"},
    {"TradeReqFundDetailQuery",
     "1 req ReqHead Head; 2 req TradeReqFundDetailQuery.ReqFundDetailQuery FundDetailQuery"},
    {"TradeReqFundDetailQuery.ReqFundDetailQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string AccessWay"},
    {"TradeRspFundDetailQuery",
     "1 req RspHead Head; 2 rep TradeRspFundDetailQuery.RspFundDetailQuery FundDetailQuery"},
    {"TradeRspFundDetailQuery.RspFundDetailQuery",
     "1 req string ExchDate; 2 req string SerialNo; 3 req string AccessWay; 4 req double ExchBal; "
     "5 req string OTermType; 6 req string InAccountFlag"},
    {"TradeReqFundDetailHisQuery",
     "1 req ReqHead Head; 2 req TradeReqFundDetailHisQuery.ReqFundDetailHisQuery "
     "FundDetailHisQuery"},
    {"TradeReqFundDetailHisQuery.ReqFundDetailHisQuery",
     "1 req string StartDate; 2 req string EndDate; 3 req int64 PaginalNum; 4 req int64 CurrPage; "
     "5 opt string AccessWay"},
    {"TradeRspFundDetailHisQuery",
     "1 req RspHead Head; 2 rep TradeRspFundDetailHisQuery.RspFundDetailHisQuery "
     "FundDetailHisQuery"},
    {"TradeRspFundDetailHisQuery.RspFundDetailHisQuery",
     "1 req string ExchDate; 2 req string SerialNo; 3 req string AccessWay; 4 req double ExchBal; "
     "5 req string OTermType; 6 req string InAccountFlag"},
    {"TradeReqNoticeQuery",
     "1 req ReqHead Head; 2 req TradeReqNoticeQuery.ReqNoticeQuery NoticeQuery"},
    {"TradeReqNoticeQuery.ReqNoticeQuery",
     "1 opt string StartDate; 2 opt string EndDate; 3 opt string BulletinId; 4 opt string Title"},
    {"TradeRspNoticeQuery",
     "1 req RspHead Head; 2 rep TradeRspNoticeQuery.RspNoticeQuery NoticeQuery"},
    {"TradeRspNoticeQuery.RspNoticeQuery",
     "1 opt string BulletinId; 2 opt string Title; 3 opt string Content; 4 opt string PDate"},
    {"TradeReqRiskQuery", "1 req ReqHead Head"},
    {"TradeRspRiskQuery", "1 req RspHead Head; 2 rep TradeRspRiskQuery.RspRiskQuery RiskQuery"},
    {"TradeRspRiskQuery.RspRiskQuery",
     "1 req string RiskDegree; 2 req string RiskGrade; 3 req double DebtCall; 4 opt string "
     "RiskGradeMsg"},
    {"TradeReqPositionSplitQuery", "1 req ReqHead Head"},
    {"TradeRspPositionSplitQuery",
     "1 req RspHead Head; 2 rep TradeRspPositionSplitQuery.RspPositionQuery PositionQuery"},
    {"TradeRspPositionSplitQuery.RspPositionQuery",
     "1 opt string ProdCode; 2 opt string LongOrShort; 3 opt int64 Amt; 4 opt int64 CanUse; 5 opt "
     "int64 DayOpen; 6 opt int64 DayCov; 7 opt double OpenPrice; 8 opt double PosiPrice; 9 opt "
     "double Margin; 10 opt double LastSettlePrice"},
    {"TradeReqAcctNoInfoQuery",
     "1 req ReqHead Head; 2 req TradeReqAcctNoInfoQuery.ReqAcctNoInfoQuery AcctNoInfoQuery"},
    {"TradeReqAcctNoInfoQuery.ReqAcctNoInfoQuery",
     "1 opt string AcctNo; 2 opt string CertTypeId; 3 opt string CertNum"},
    {"TradeRspAcctNoInfoQuery",
     "1 req RspHead Head; 2 rep TradeRspAcctNoInfoQuery.RspAcctNoInfoQuery AcctNoInfoQuery"},
    {"TradeRspAcctNoInfoQuery.RspAcctNoInfoQuery",
     "1 opt string AcctNo; 2 opt string BkAcctNo; 3 opt string CustName; 4 opt string CertTypeId; "
     "5 opt string CertNum; 6 opt string BranchId; 7 opt string GradeId; 8 opt string AreaCode; 9 "
     "opt string MobilePhone; 10 opt string Tel; 11 opt string Addr; 12 opt string Zipcode; 13 opt "
     "string Email; 14 opt string CustTypeId; 15 opt string BrokerList; 16 opt string AcctStat; 17 "
     "opt string IsRegisterBankPassport; 18 opt string ODate"},
    {"TradeReqOrderPageQuery",
     "1 req ReqHead Head; 2 req TradeReqOrderPageQuery.ReqOrderPageTag OrderPageTag; 3 req "
     "TradeReqOrderPageQuery.ReqOrderPageQuery OrderPageQuery"},
    {"TradeReqOrderPageQuery.ReqOrderPageQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string ProdCode; 4 opt string ExchType; "
     "5 opt string OffsetFlag"},
    {"TradeReqOrderPageQuery.ReqOrderPageTag", "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeRspOrderPageQuery",
     "1 req RspHead Head; 2 req TradeRspOrderPageQuery.RspOrderPageTag OrderPageTag; 3 rep "
     "TradeRspOrderPageQuery.RspOrderPageQuery OrderPageQuery"},
    {"TradeRspOrderPageQuery.RspOrderPageQuery",
     "1 req string OrderNo; 2 req string EntrDate; 3 req string EntrTime; 4 req string ProdCode; 5 "
     "req int64 EntrAmt; 6 req double EntrPrice; 7 req int64 UnmatchAmt; 8 req string Bs; 9 req "
     "string OffsetFlag; 10 req string EntrStat; 11 req string CancelTime; 12 req string "
     "LocalOrderNo; 13 opt string ExchType; 14 opt string MarketId"},
    {"TradeRspOrderPageQuery.RspOrderPageTag", "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeReqMatchPageQuery",
     "1 req ReqHead Head; 2 req TradeReqMatchPageQuery.ReqMatchPageTag MatchPageTag; 3 req "
     "TradeReqMatchPageQuery.ReqMatchPageQuery MatchPageQuery"},
    {"TradeReqMatchPageQuery.ReqMatchPageQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string ProdCode; 4 opt string ExchType; "
     "5 opt string OffsetFlag"},
    {"TradeReqMatchPageQuery.ReqMatchPageTag", "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeRspMatchPageQuery",
     "1 req RspHead Head; 2 req TradeRspMatchPageQuery.RspMatchPageTag MatchPageTag; 3 rep "
     "TradeRspMatchPageQuery.RspMatchPageQuery MatchPageQuery"},
    {"TradeRspMatchPageQuery.RspMatchPageQuery",
     "1 req string ExchDate; 2 req string ExchTime; 3 req string MatchNo; 4 req string OrderNo; 5 "
     "req string ProdCode; 6 req double MatchPrice; 7 req int64 MatchAmount; 8 req string Bs; 9 "
     "req string OffsetFlag; 10 req string DeliFlag; 11 req double ExchBal; 12 req double "
     "ExchFare; 13 req double Margin; 14 req string LocalOrderNo; 15 opt string ExchType; 16 opt "
     "string MarketId"},
    {"TradeRspMatchPageQuery.RspMatchPageTag", "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeReqFundDetailPageQuery",
     "1 req ReqHead Head; 2 req TradeReqFundDetailPageQuery.ReqFundDetailPageTag "
     "FundDetailPageTag; 3 req TradeReqFundDetailPageQuery.ReqFundDetailPageQuery "
     "FundDetailPageQuery"},
    {"TradeReqFundDetailPageQuery.ReqFundDetailPageQuery",
     "1 req int64 PaginalNum; 2 req int64 CurrPage; 3 opt string AccessWay"},
    {"TradeReqFundDetailPageQuery.ReqFundDetailPageTag",
     "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeRspFundDetailPageQuery",
     "1 req RspHead Head; 2 req TradeRspFundDetailPageQuery.RspFundDetailPageTag "
     "FundDetailPageTag; 3 rep TradeRspFundDetailPageQuery.RspFundDetailPageQuery "
     "FundDetailPageQuery"},
    {"TradeRspFundDetailPageQuery.RspFundDetailPageQuery",
     "1 req string ExchDate; 2 req string SerialNo; 3 req string AccessWay; 4 req double ExchBal; "
     "5 req string OTermType; 6 req string InAccountFlag"},
    {"TradeRspFundDetailPageQuery.RspFundDetailPageTag",
     "1 req int32 QueryFlag; 2 req int64 PrevPage"},
    {"TradeReqFundHisQuery",
     "1 req ReqHead Head; 2 req TradeReqFundHisQuery.ReqFundHisQuery FundHisQuery"},
    {"TradeReqFundHisQuery.ReqFundHisQuery",
     "1 req string StartDate; 2 req string EndDate; 3 req int64 PaginalNum; 4 req int64 CurrPage"},
    {"TradeRspFundHisQuery",
     "1 req RspHead Head; 2 rep TradeRspFundHisQuery.RspFundHisQuery FundHisQuery"},
    {"TradeRspFundHisQuery.RspFundHisQuery",
     "1 req string ExchDate; 2 req double CurrBal; 3 req double CurrCanUse; 4 req double "
     "CurrCanGet; 5 opt double DayLongFroz; 6 opt double RealMargin; 7 opt double RealExchFare; 8 "
     "opt double OtherFare; 9 opt double CovSurplus; 10 opt double MarkSurplus; 11 req double "
     "FloatSurplus"},
};

// Name within the package, nested names joined by ".".
std::string LocalName(const std::string& fullName) {
    // The dot belongs to the prefix, so a package whose name merely begins with the same letters
    // is not stripped.
    const std::string prefix = "tzproto.";
    // Compares just the first eight characters, so tzproto.RspHead becomes RspHead. A name shorter
    // than the prefix compares unequal without an error. A name from another package is returned
    // whole, which makes a foreign type visible in the failure text.
    return fullName.compare(0, prefix.size(), prefix) == 0 ? fullName.substr(prefix.size())
                                                           : fullName;
}

// Renders one field in the notation of the tables by appending number, label, type, name and
// default in that order. Field 9 of a warning request comes out as "9 req bool WarningFlag=false".
// A change to one of these parts changes the string and so fails the comparison in ExpectShapes.
std::string FieldText(const FieldDescriptor* f) {
    std::string s = std::to_string(f->number());
    // A field has exactly one of the three labels, so what is neither required nor repeated is
    // optional. The spaces around the label separate it from the number and the type.
    s += f->is_required() ? " req " : f->is_repeated() ? " rep " : " opt ";
    // message_type() is null for a field that is not a message, and enum_type() is null for one
    // that is not an enumeration, so the checks pick the kind. The referenced type is written by
    // name because type_name() would give just the word "message" or "enum", and pointing a field
    // at another type would go unnoticed.
    if (f->message_type() != nullptr) {
        s += LocalName(f->message_type()->full_name());
    } else if (f->enum_type() != nullptr) {
        s += LocalName(f->enum_type()->full_name());
    } else {
        // This is the type as the schema spells it, not the C++ type. int64 and sint64 share one
        // C++ type but are encoded differently, so the text must tell them apart.
        s += f->type_name();
    }
    s += " " + f->name();
    // True just for a default declared in the schema. A bool without one also reads as false when
    // unset, yet its text has no "=false", so adding or removing the declaration is noticed even
    // where the value stays the same.
    if (f->has_default_value()) {
        // The default accessors are typed and must match the C++ type of the field, hence one
        // branch per kind.
        switch (f->cpp_type()) {
            case FieldDescriptor::CPPTYPE_STRING:
                // The text is appended as it is, without quotes, so the string default -1 looks
                // like a number in the tables. The type earlier in the text shows that it is a
                // string.
                s += "=" + f->default_value_string();
                break;
            case FieldDescriptor::CPPTYPE_BOOL:
                s += f->default_value_bool() ? "=true" : "=false";
                break;
            default:
                // Stands for a default of a kind not rendered here. No row in the tables contains
                // "=?", so a numeric or enumeration default fails the comparison until this switch
                // gets a branch for it.
                s += "=?";
                break;
        }
    }
    return s;
}

// Joins the FieldText of the fields in number order. ReqHead gives "1 req string HUserId; 2 req
// string HSerialNo", and a message without fields gives an empty string. Nested types are not
// expanded here; Collect gives them entries of their own.
std::string MessageText(const Descriptor* d) {
    std::vector<const FieldDescriptor*> fields;
    // field(i) follows the declaration order in the schema. The descriptors belong to their pool,
    // so copying the pointers takes no ownership and the vector can be sorted freely.
    for (int i = 0; i < d->field_count(); ++i) fields.push_back(d->field(i));
    // Field numbers are unique within a message, so the order is fully determined. Moving a
    // declaration without renumbering it leaves the text unchanged, as it leaves the field
    // encoding unchanged.
    std::sort(fields.begin(), fields.end(), [](const FieldDescriptor* a, const FieldDescriptor* b) {
        return a->number() < b->number();
    });
    std::string s;
    // The separator is chosen while s still holds the earlier fields, so the first field gets none
    // and no separator trails at the end.
    for (const FieldDescriptor* f : fields) s += (s.empty() ? "" : "; ") + FieldText(f);
    return s;
}

// Keeps the declaration order, unlike MessageText. HRspCodeEnum must read "SUCCESS=1 FAILURE=-1";
// sorting by number would put FAILURE first. The order matters in proto2, where the first declared
// value is the default of an enumeration field that declares none.
std::string EnumText(const EnumDescriptor* e) {
    std::string s;
    for (int i = 0; i < e->value_count(); ++i) {
        // Values are separated by a single space, not by the "; " used for fields. A negative
        // number keeps its sign after the equals sign, as in FAILURE=-1.
        s += (s.empty() ? "" : " ") + e->value(i)->name() + "=" +
             std::to_string(e->value(i)->number());
    }
    return s;
}

// Adds the message to the map, then goes down into its nested messages, and adds the enumerations
// declared inside it. For TradeReqLogin this gives the entries TradeReqLogin and
// TradeReqLogin.ReqLogin. The recursion ends at messages without nested types. The caller's map is
// shared through all levels, and qualified names keep the entries from overwriting one another.
void Collect(const Descriptor* d, std::map<std::string, std::string>& out) {
    out[LocalName(d->full_name())] = MessageText(d);
    // Nested types are listed even if no field uses them, so an unused one still needs a row. A
    // map field would also show up here, because protobuf represents its entries as a generated
    // nested type.
    for (int i = 0; i < d->nested_type_count(); ++i) Collect(d->nested_type(i), out);
    for (int i = 0; i < d->enum_type_count(); ++i) {
        // An enumeration inside a message gets a dotted name like a nested message, so both kinds
        // can share one map and one table.
        out[LocalName(d->enum_type(i)->full_name())] = EnumText(d->enum_type(i));
    }
}

// Builds the actual side of the comparison from the generated descriptors: name to text, in the
// form that the tables use. The map is returned by value, so ExpectShapes can remove entries from
// it without touching anything shared.
std::map<std::string, std::string> ShapesOf(const FileDescriptor* file) {
    std::map<std::string, std::string> out;
    // Top-level enumerations are read here because Collect sees just those declared inside a
    // message.
    for (int i = 0; i < file->enum_type_count(); ++i) {
        out[LocalName(file->enum_type(i)->full_name())] = EnumText(file->enum_type(i));
    }
    for (int i = 0; i < file->message_type_count(); ++i) Collect(file->message_type(i), out);
    return out;
}

// Compares in both directions: a row must have a matching type, and a type must have a row. Taking
// the table by array reference lets the compiler deduce N, so no length has to be kept in step
// when rows are added.
template <size_t N>
void ExpectShapes(const FileDescriptor* file, const Shape (&expected)[N]) {
    std::map<std::string, std::string> actual = ShapesOf(file);
    for (const Shape& s : expected) {
        auto it = actual.find(s.name);
        // Reported without ending the test, so one run shows the other differences too. The
        // continue is needed because the end iterator must not be dereferenced below. A renamed
        // message appears twice in the output, here under its old name and at the end under its
        // new one.
        if (it == actual.end()) {
            ADD_FAILURE() << file->name() << " lacks " << s.name;
            continue;
        }
        // The left side is a std::string, so the contents are compared and not the pointers. On a
        // difference both texts are printed along with the name of the type.
        EXPECT_EQ(it->second, s.fields) << s.name;
        // What has been matched is taken out even if its fields differ, so it is not reported
        // again as extra. It also means that a second row with the same name finds nothing and is
        // reported as lacking.
        actual.erase(it);
    }
    // What remains has no row, so a newly added message or enumeration fails the test until the
    // table describes it.
    for (const auto& extra : actual) ADD_FAILURE() << file->name() << " has more: " << extra.first;
}

}  // namespace

TEST(SchemaTable, ConfigurationMessagesFieldByField) {
    // Any message of the schema leads to its file descriptor, so ReqConfigHead serves just as the
    // way in.
    const FileDescriptor* file = tzproto::ReqConfigHead::descriptor()->file();
    // LocalName removes this package from the names, so the rows cannot show which package the
    // types belong to. Under another package the prefix would stay on and the lookups would fail,
    // and this line then names the cause directly.
    EXPECT_EQ(file->package(), "tzproto");
    // With no imports, the types that fields refer to are declared in this same file, so the table
    // describes their contents as well.
    EXPECT_EQ(file->dependency_count(), 0);
    ExpectShapes(file, kConfigShapes);
}

TEST(SchemaTable, TradeMessagesFieldByField) {
    // ReqHead belongs to the trade schema and ReqConfigHead to the configuration schema; using the
    // wrong one would compare the table with the other file.
    const FileDescriptor* file = tzproto::ReqHead::descriptor()->file();
    EXPECT_EQ(file->package(), "tzproto");
    EXPECT_EQ(file->dependency_count(), 0);
    // Counts top-level enumerations. One nested in a message would instead be gathered by Collect
    // and reported as extra, as the trade table has no enumeration rows.
    EXPECT_EQ(file->enum_type_count(), 0);
    // ShapesOf gathers messages and enumerations, so an extension declared at file level would not
    // appear in the comparison below. The count covers it here, and the next line does the same
    // for services.
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_EQ(file->service_count(), 0);
    ExpectShapes(file, kTradeShapes);
}
