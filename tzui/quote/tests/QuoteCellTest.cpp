// The quote list's cells: formatted fields, connectors, missing values and colours.
#include "CQuoteCell.h"

#include <gtest/gtest.h>

namespace {

// Volume gets the fmt_volume format and the other names fmt_price. Reference fields carry an empty
// format because they serve for comparing, not for display.
CGridColumn Column(std::vector<std::string> fields, std::vector<std::string> connectors,
                   std::vector<std::string> refs) {
    CGridColumn col;
    for (auto& f : fields) col.PushFieldVct({0, f, f == "Volume" ? "fmt_volume" : "fmt_price"});
    for (auto& c : connectors) col.PushConnectorVct(c);
    for (auto& r : refs) col.PushRefFieldVct({0, r, ""});
    return col;
}

TEST(QuoteCell, FieldsConnectorsAndColours) {
    auto row = create_lua_calculator();
    row->set("Obj", std::string("Au(T+D).SGE"));
    row->set("InstrumentName", std::string("黄金延期"));
    row->set("LastPrice", 250.0);
    row->set("PreSettlementPrice", 248.5);
    row->set("Change", 1.5);
    row->set("Down", -2.0);
    row->set("Volume", int64_t(1200));
    row->set("Same", 250.0);
    row->set("Big", uint64_t(1) << 63);
    row->set("Small", uint64_t(7));
    auto* fmt = CDataFormatter::GetInstance();
    // The formatter is a shared singleton, so the instrument is selected here before the cells,
    // and the expected volume text, are formatted.
    fmt->SelectFmtObj("Au(T+D).SGE");
    struct Case {
        CGridColumn column;
        std::string text;
        std::string colour;
    };
    // In the first row 250 is above the reference 1.5 and Change, being its own reference, is
    // above 0, so both give T3. In the second, 250 beats 248.5 but 1.5 does not, and the later T2
    // stays. "Nothing" has no value in the row, so the next reference, "down", decides. A
    // connector beyond the last field is still appended, as the "!" shows.
    const std::vector<Case> cases = {
        {Column({"LastPrice", "Change"}, {"/"}, {"Change"}), "250.00/1.50", "T3"},
        // A later field's colour wins: the change is below the settlement price.
        {Column({"LastPrice", "Change"}, {"/"}, {"PreSettlementPrice"}), "250.00/1.50", "T2"},
        {Column({"Missing"}, {}, {"PreSettlementPrice"}), "-", "T1"},
        {Column({"Change"}, {}, {"change"}), "1.50", "T3"},  // its own reference: against 0
        {Column({"Down"}, {}, {"Nothing", "down"}), "-2.00", "T2"},
        {Column({"LastPrice"}, {}, {"Same"}), "250.00", "T1"},
        {Column({"Volume"}, {}, {"PreSettlementPrice"}), fmt->Format("fmt_volume", int64_t(1200)),
         "T1"},
        {Column({"InstrumentName", "Obj"}, {" ", "!"}, {}), "黄金延期 Au(T+D).SGE!", "T1"},
        // Unsigned values go through the double form: never negative, too large ones missing.
        {Column({"Big", "Small"}, {"|"}, {"Same"}), "-|7.00", "T1"},
    };
    for (const auto& c : cases) {
        const CQuoteCell cell = CQuoteCell::Build(*row, c.column, *fmt);
        EXPECT_EQ(cell.text, c.text);
        // The cell text is printed on a colour mismatch, since the loop has no other label for the
        // case.
        EXPECT_EQ(cell.colorKey, c.colour) << c.text;
    }
}

}  // namespace
