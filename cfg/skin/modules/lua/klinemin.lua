-- Derived values of the minute under the cross-hair, for the minute information item.
-- Globals set by the program: Obj, Time, Price, Volume, Amount, amount1, volume1 and BuyPrice1
-- (the reference price of the minute chart). Outputs: Change, ChangeRatio, AveragePrice.

local function num(v)
    if type(v) == "number" then return v end
    return nil
end

local price, ref = num(Price), num(BuyPrice1)
if price and ref and ref > 0 then
    Change = price - ref
    ChangeRatio = Change / ref * 100
end

local volume, amount = num(Volume), num(Amount)
if volume and amount and volume > 0 then
    AveragePrice = amount / volume
end
