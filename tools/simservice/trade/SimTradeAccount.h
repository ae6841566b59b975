// One paper trading account of the local trade server: cash, orders matched against the market's
// current prices, positions by contract and side, deals, fund transfers and a daily record of the
// funds. Not thread-safe: the trade server guards it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SimTradeAccount {
public:
    // Current price of a trade contract code ("Au(T+D)"); 0 when the market does not know it.
    using PriceFn = std::function<double(const std::string& prodCode)>;
    struct Stamp {
        std::string date;  // yyyymmdd
        std::string time;  // hhmmss
    };
    struct OrderRec {
        std::string orderNo, localOrderNo, date, time, prodCode, bs, offsetFlag, stat, cancelTime,
            exchType;
        double price = 0;
        int64_t amount = 0, unmatched = 0;
        double frozen = 0;  // margin and fee held for the unfilled part
    };
    struct MatchRec {
        std::string date, time, matchNo, orderNo, prodCode, bs, offsetFlag, localOrderNo, exchType;
        double price = 0, exchBal = 0, fare = 0, margin = 0;
        int64_t amount = 0;
    };
    struct Position {
        int64_t amount = 0;
        double openPrice = 0;  // average
        int64_t dayOpen = 0, dayCov = 0;
        double margin = 0;
    };
    struct TransferRec {
        std::string date, serialNo, accessWay;
        double amount = 0;
    };
    struct FundsView {
        double bal = 0, canUse = 0, canGet = 0, frozen = 0, posiMargin = 0, fare = 0, floating = 0;
    };

    // units: the contract size (units of the quotation in one lot) of a product code.
    SimTradeAccount(std::string account, const std::string& password, double cash, PriceFn units);

    const std::string& Account() const { return m_account; }
    bool PasswordMatches(const std::string& md5) const { return md5 == m_exchPwd; }
    // 0 on success, otherwise an error code with its text.
    int64_t ChangeExchPwd(const std::string& oldMd5, const std::string& newMd5, std::string* text);
    int64_t ChangeFundPwd(const std::string& oldMd5, const std::string& newMd5, std::string* text);

    int64_t Place(const std::string& prodCode, const std::string& bs, const std::string& offset,
                  double price, int64_t amount, const PriceFn& prices, const Stamp& now,
                  std::string* localOrderNo, std::string* text);
    int64_t Cancel(const std::string& prodCode, const std::string& orderNo, const Stamp& now,
                   std::string* text);
    // Fills every waiting order whose limit the market price has reached.
    void MatchPending(const PriceFn& prices, const Stamp& now);
    int64_t Transfer(const std::string& accessWay, double amount, const std::string& exchMd5,
                     const std::string& fundMd5, const PriceFn& prices, const Stamp& now,
                     std::string* text);

    FundsView Funds(const PriceFn& prices) const;
    // Records the funds of the day (kept for the history queries).
    void Snapshot(const PriceFn& prices, const Stamp& now);

    const std::vector<OrderRec>& Orders() const { return m_orders; }
    const std::vector<MatchRec>& Matches() const { return m_matches; }
    const std::vector<TransferRec>& Transfers() const { return m_transfers; }
    // (prodCode, true for long) -> position
    const std::map<std::pair<std::string, bool>, Position>& Positions() const {
        return m_positions;
    }
    const std::map<std::string, FundsView>& Days() const { return m_days; }

    double Multiplier(const std::string& prodCode) const;
    static constexpr double kMarginRate = 0.1;
    static constexpr double kFareRate = 0.0005;

private:
    void Fill(OrderRec& order, double price, const Stamp& now);
    int64_t CanClose(const std::string& prodCode, bool longSide) const;
    double FloatingOf(const PriceFn& prices) const;

    std::string m_account;
    PriceFn m_units;
    std::string m_exchPwd;
    std::string m_fundPwd;
    double m_cash;
    double m_dayFare = 0;
    std::string m_fareDate;
    std::vector<OrderRec> m_orders;
    std::vector<MatchRec> m_matches;
    std::vector<TransferRec> m_transfers;
    std::map<std::pair<std::string, bool>, Position> m_positions;
    std::map<std::string, FundsView> m_days;
    uint64_t m_nextOrder = 1;
    uint64_t m_nextMatch = 1;
    uint64_t m_nextTransfer = 1;
};
