-- Derived quote values of one instrument, for the quote list, the quote panels and the order book.
-- Every value the program holds for the instrument is a global of the same name (PreSettlementPrice,
-- PreClosePrice, LastPrice, HighestPrice, LowestPrice, Volume, Amount, BuyPrice1..5,
-- BuyVolume1..5, SellPrice1..5, SellVolume1..5, ...); the program reads back the numbers this
-- script leaves in Change, ChangeRatio, Amplitude, CommitteePoor and CommitteeRatio. A value the
-- script cannot work out is left as it was.

-- A number, or nil for none: 4294967295 and above mark a missing value (an empty order-book level).
local function num(v)
    if type(v) == "number" and v < 4294967295 then return v end
    return nil
end

-- The reference of the day's rise and fall: the previous settlement, else the previous close.
local ref = num(PreSettlementPrice)
if ref == nil or ref <= 0 then ref = num(PreClosePrice) end

local last = num(LastPrice)
if ref and ref > 0 and last and last > 0 then
    Change = last - ref
    ChangeRatio = Change / ref * 100
    local high, low = num(HighestPrice), num(LowestPrice)
    if high and low and high > 0 and low > 0 then
        Amplitude = (high - low) / ref * 100
    end
end

-- The order book's imbalance over its five levels.
local bids, asks = 0, 0
for i = 1, 5 do
    bids = bids + (num(_G["BuyVolume" .. i]) or 0)
    asks = asks + (num(_G["SellVolume" .. i]) or 0)
end
if bids + asks > 0 then
    CommitteePoor = bids - asks
    CommitteeRatio = (bids - asks) / (bids + asks) * 100
end
