/*
 * Each display field is looked up as double, signed, unsigned and then string, and the first type
 * that answers supplies the text. Only a double can change the colour.
 */
#include "CQuoteCell.h"

#include <strings.h>

namespace {

// Leaves key alone when the row holds none of the references or the value equals the one found.
void ColourOf(lua_calculator& row, const CGridColumn& column, const std::string& field, double d,
              std::string& key) {
    for (int i = 0; i < column.GetRefFieldSize(); ++i) {
        const auto& ref = column.GetRefField(static_cast<unsigned>(i));
        double v = 0;
        // A field that is its own reference is compared with zero: -0.5 gives T2, 0.5 gives T3.
        if (strcasecmp(ref.field.c_str(), field.c_str()) == 0) {
            v = 0;
        } else if (!row.get(ref.field, v)) {
            continue;
        }
        if (d > v) key = "T3";
        if (d < v) key = "T2";
        return;
    }
}

}  // namespace

CQuoteCell CQuoteCell::Build(lua_calculator& row, const CGridColumn& column, CDataFormatter& fmt) {
    CQuoteCell cell;
    for (int i = 0; i < column.GetFieldSize(); ++i) {
        const auto& f = column.GetField(static_cast<unsigned>(i));
        int64_t n = 0;
        uint64_t u = 0;
        double d = 0;
        std::string s;
        // A name holds one kind of value: the commonest kind (prices) is looked for first.
        if (row.get(f.field, d)) {
            // With several double fields, a later one that differs from its reference overwrites
            // the key.
            ColourOf(row, column, f.field, d, cell.colorKey);
            cell.text += fmt.Format(f.fmt_func, d);
        } else if (row.get(f.field, n)) {
            cell.text += fmt.Format(f.fmt_func, n);
        } else if (row.get(f.field, u)) {
            cell.text += fmt.Format(f.fmt_func, static_cast<double>(u));
        } else if (row.get(f.field, s)) {
            cell.text += s;
        } else {
            cell.text += "-";
        }
        // Two fields with one connector "/" give "a/b".
        if (i < column.GetConnectorSize())
            cell.text += column.GetConnector(static_cast<unsigned>(i));
    }
    return cell;
}
