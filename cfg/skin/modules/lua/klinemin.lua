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

-- The amount is in money and the volume in lots: a lot holds the contract's trading unit (1000 g
-- of Au(T+D), 10 t of a futures contract ...), which the script is not given. The unit is the one of
-- the contract sizes in use that brings the average next to the minute's price; a day's deals lie
-- within a few percent of one another, and neighbouring sizes differ by a fifth at least, so the
-- choice is unambiguous.
local units = {1, 2, 5, 10, 15, 20, 30, 50, 60, 100, 200, 300, 500, 1000, 10000}

-- The average price is the day's up to this minute, from the running totals, as the chart's
-- average line and its title show it; without the totals, the minute's own.
local volume, amount = num(volume1), num(amount1)
if not (volume and amount and volume > 0) then volume, amount = num(Volume), num(Amount) end
if volume and amount and volume > 0 then
    local average = amount / volume
    if average > 0 and price and price > 0 then
        local unit, off = 1, nil
        for _, u in ipairs(units) do
            local d = math.abs(math.log(average / u / price))
            if off == nil or d < off then unit, off = u, d end
        end
        average = average / unit
    end
    AveragePrice = average
end
