/*
 * Checks how CQuoteBlock reads and merges quote messages that store parallel repeated columns,
 * where index i across the columns makes up one record. The first tests cover messages whose
 * columns differ in length: how many records they hold, what the newest entry is, and what a
 * one-record extract contains. The later tests merge an update into a held series under the bar
 * rule and the minute rule. Bars builds a series with equal columns from time and close pairs, and
 * Read turns a series back into such pairs for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "proto/CQuoteBlock.h"
#include "quote.pb.h"

namespace {

// Appends one entry to each column it fills per pair, so the result starts with equal columns and
// a test makes it uneven on purpose. The other values derive from the pair: {60, 1} gives ID 60,
// high 2, open 1, low 0 and amount 10.
tzproto::QuoteKline Bars(const std::vector<std::pair<int64_t, double>>& timeClose) {
    tzproto::QuoteKline k;
    for (const auto& [time, close] : timeClose) {
        k.add_id(static_cast<uint64_t>(time));
        k.add_time(time);
        k.add_high(close + 1);
        k.add_open(close);
        k.add_low(close - 1);
        k.add_close(close);
        k.add_volume(10);
        k.add_amount(close * 10);
        k.add_tickcount(1);
    }
    return k;
}

// RecordCount bounds the loop, so both columns are read within range even when one is longer, and
// an incomplete last bar is left out of the result.
std::vector<std::pair<int64_t, double>> Read(const tzproto::QuoteKline& k) {
    std::vector<std::pair<int64_t, double>> out;
    for (int i = 0; i < CQuoteBlock::RecordCount(k); ++i) {
        out.emplace_back(k.time(i), k.close(i));
    }
    return out;
}

TEST(QuoteBlockTest, UnequalColumnsReadOnlyAsFarAsTheShortest) {
    tzproto::QuoteMmp mmp;
    EXPECT_EQ(CQuoteBlock::RecordCount(mmp), 0);
    tzproto::QuoteKline k = Bars({{60, 1}, {120, 2}, {180, 3}});
    EXPECT_EQ(CQuoteBlock::RecordCount(k), 3);
    // Close now has two entries and the other columns three, so the third bar is incomplete and no
    // longer counts.
    k.mutable_close()->RemoveLast();
    EXPECT_EQ(CQuoteBlock::RecordCount(k), 2);
    k.add_id(999);  // a longer ID column does not add a record
    EXPECT_EQ(CQuoteBlock::RecordCount(k), 2);
    // The columns enter with different lengths, four IDs, three times and two closes, and must
    // leave with two entries each.
    CQuoteBlock::Truncate(&k, 2);
    EXPECT_EQ(k.id_size(), 2);
    EXPECT_EQ(k.time_size(), 2);
    EXPECT_EQ(k.close_size(), 2);

    tzproto::QuoteKlineEx ex;
    ex.add_id(1);
    ex.add_time(60);
    EXPECT_EQ(CQuoteBlock::RecordCount(ex), 0);  // no Direction entry
    ex.add_direction("up");
    EXPECT_EQ(CQuoteBlock::RecordCount(ex), 1);
}

TEST(QuoteBlockTest, CurrentValuesComeFromTheLastEntry) {
    tzproto::QuoteDyna dyna;
    dyna.add_lastprice(1.0);
    dyna.add_lastprice(2.0);
    // No price in this test is -1, so finding it afterwards shows that the output was not written.
    double v = -1;
    ASSERT_TRUE(CQuoteBlock::LastValue(dyna.lastprice(), &v));
    EXPECT_EQ(v, 2.0);
    // An empty column gives no value; the caller decides what it shows.
    v = -1;
    EXPECT_FALSE(CQuoteBlock::LastValue(dyna.openprice(), &v));
    EXPECT_EQ(v, -1);
}

TEST(QuoteBlockTest, LastRecordTakesTheNewestEntryOfTheFilledColumns) {
    tzproto::QuoteDyna dyna;
    for (int64_t t : {60, 120, 180}) {
        dyna.add_id(static_cast<uint64_t>(t));
        dyna.add_time(t);
        dyna.add_lastprice(static_cast<double>(t) / 10);
    }
    // This drops 18.0 and leaves 6.0 and 12.0, so the newest price sits at index 1 while the
    // newest time sits at index 2.
    dyna.mutable_lastprice()->RemoveLast();  // the price column is behind the others
    tzproto::QuoteDyna last;
    ASSERT_TRUE(CQuoteBlock::LastRecord(dyna, &last));
    // Each column's newest entry, as a window reading the block itself takes it.
    EXPECT_EQ(std::vector<uint64_t>(last.id().begin(), last.id().end()),
              std::vector<uint64_t>{180});
    EXPECT_EQ(std::vector<int64_t>(last.time().begin(), last.time().end()),
              std::vector<int64_t>{180});
    EXPECT_EQ(std::vector<double>(last.lastprice().begin(), last.lastprice().end()),
              std::vector<double>{12.0});
    EXPECT_EQ(last.openprice_size(), 0) << "a column the block leaves empty stays empty";

    // Without a time there is no record, although a price exists. The zero byte size shows that
    // the output message was not partly filled before the call returned false.
    tzproto::QuoteDyna noTime;
    noTime.add_lastprice(1.0);
    tzproto::QuoteDyna untouched;
    EXPECT_FALSE(CQuoteBlock::LastRecord(noTime, &untouched));
    EXPECT_EQ(untouched.ByteSizeLong(), 0u);
}

// The current values of one block as each reader takes them: a typed column, a column by
// reflection, and the one-record block the data centre answers from its store.
TEST(QuoteBlockTest, EveryReadingOfABlockGivesTheSameCurrentValues) {
    // The columns are filled independently, so a row can make one shorter than another. Which
    // column is short decides which readings succeed.
    const struct {
        const char* name;
        std::vector<int64_t> time;
        std::vector<double> last, open;
        std::vector<int64_t> volume;
    } cases[] = {
        {"empty block", {}, {}, {}, {}},
        {"whole records", {60, 120}, {1, 2}, {5, 6}, {10, 20}},
        {"a price column behind the times", {60, 120, 180}, {1, 2}, {5, 6, 7}, {10, 20, 30}},
        {"the times behind the prices", {60}, {1, 2, 3}, {5, 6}, {10, 20, 30}},
        {"a column left empty", {60, 120}, {1, 2}, {}, {10, 20}},
        {"no times", {}, {1, 2}, {5}, {}},
    };
    const auto* d = tzproto::QuoteDyna::descriptor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tzproto::QuoteDyna block;
        for (int64_t v : c.time) block.add_time(v);
        for (double v : c.last) block.add_lastprice(v);
        for (double v : c.open) block.add_openprice(v);
        for (int64_t v : c.volume) block.add_volume(v);

        double last = -1;
        // The typed reading depends on its own column alone: with one time and prices 1, 2, 3 it
        // gives 3.
        EXPECT_EQ(CQuoteBlock::LastValue(block.lastprice(), &last), !c.last.empty());
        EXPECT_EQ(last, c.last.empty() ? -1 : c.last.back());
        int64_t volume = -1;
        EXPECT_EQ(CQuoteBlock::LastValue(block.volume(), &volume), !c.volume.empty());
        EXPECT_EQ(volume, c.volume.empty() ? -1 : c.volume.back());
        // LastEntry returns an index, not a value, so an empty column gives 0 - 1 = -1.
        EXPECT_EQ(CQuoteBlock::LastEntry(block, d->FindFieldByName("Time")),
                  static_cast<int>(c.time.size()) - 1);
        EXPECT_EQ(CQuoteBlock::LastEntry(block, d->FindFieldByName("OpenPrice")),
                  static_cast<int>(c.open.size()) - 1);

        tzproto::QuoteDyna record;
        // The time column alone decides success: the row without times fails here although it has
        // prices.
        ASSERT_EQ(CQuoteBlock::LastRecord(block, &record), !c.time.empty());
        // The record has no entries in this case, and reading index 0 below would be out of range.
        if (c.time.empty()) continue;
        for (const auto& [column, of] :
             {std::pair{&record.lastprice(), &c.last}, std::pair{&record.openprice(), &c.open}}) {
            ASSERT_EQ(column->size(), of->empty() ? 0 : 1);
            if (!of->empty()) {
                EXPECT_EQ(column->Get(0), of->back());
            }
        }
        EXPECT_EQ(record.time(0), c.time.back());
        // Read without a check for an empty column, which holds because the rows above that have
        // times also have volumes. A new row with times but no volume needs a guard here.
        EXPECT_EQ(record.volume(0), c.volume.back());
    }

    // A field that is no column, or a column of another block, has no current value here.
    tzproto::QuoteData data;
    data.set_obj("Au(T+D).SGE");
    EXPECT_EQ(CQuoteBlock::LastEntry(data, data.GetDescriptor()->FindFieldByName("Obj")), -1);
    tzproto::QuoteDyna dyna;
    dyna.add_time(60);
    // Both types have a field called Time, but the descriptors are different objects, and
    // reflection accepts only fields of the message's own type.
    EXPECT_EQ(
        CQuoteBlock::LastEntry(dyna, tzproto::QuoteMmp::descriptor()->FindFieldByName("Time")), -1);
    // FindFieldByName returns null for an unknown name, so such a lookup can be passed on
    // directly.
    EXPECT_EQ(CQuoteBlock::LastEntry(dyna, nullptr), -1);
}

TEST(QuoteBlockTest, KlineUpdatesMergeByTime) {
    // Update bars are compared with the end of the series as it grows. In the row with several
    // bars, 60 replaces the held bar, the first 120 is appended, the second 120 replaces that one,
    // and 180 is appended. An empty series takes the update in its own order, even 120 before 60.
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, double>> held, update, expected;
    } cases[] = {
        {"equal time replaces the forming bar",
         {{60, 1}, {120, 2}},
         {{120, 5}},
         {{60, 1}, {120, 5}}},
        {"later time adds a bar", {{60, 1}}, {{120, 2}}, {{60, 1}, {120, 2}}},
        {"earlier time changes nothing", {{60, 1}, {120, 2}}, {{60, 9}}, {{60, 1}, {120, 2}}},
        {"empty series takes every bar", {}, {{120, 2}, {60, 1}}, {{120, 2}, {60, 1}}},
        {"several bars in one update",
         {{60, 1}},
         {{60, 3}, {120, 4}, {120, 5}, {180, 6}},
         {{60, 3}, {120, 5}, {180, 6}}},
        {"no records changes nothing", {{60, 1}}, {}, {{60, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tzproto::QuoteKline held = Bars(c.held);
        CQuoteBlock::MergeSeries(&held, Bars(c.update), CQuoteBlock::KlineSeries);
        EXPECT_EQ(Read(held), c.expected);
        // Read looks at time and close only, so this catches another column that missed an append
        // or grew on a replacement.
        EXPECT_EQ(held.tickcount_size(), static_cast<int>(c.expected.size()));
    }
}

TEST(QuoteBlockTest, MergeMovesWholeRecordsAndStopsAtTheShortestColumn) {
    tzproto::QuoteKline held = Bars({{60, 1}});
    tzproto::QuoteKline update = Bars({{60, 2}, {120, 3}});
    update.set_volume(0, 77);
    // The amount column now has one entry, so the update counts as one record and the bar at 120
    // is not merged.
    update.mutable_amount()->RemoveLast();  // the second bar is incomplete
    CQuoteBlock::MergeSeries(&held, update, CQuoteBlock::KlineSeries);
    ASSERT_EQ(CQuoteBlock::RecordCount(held), 1);
    EXPECT_EQ(held.close(0), 2);
    EXPECT_EQ(held.volume(0), 77);
    EXPECT_EQ(held.id_size(), 1);

    // A held series with unequal columns is cut before merging.
    tzproto::QuoteKline ragged = Bars({{60, 1}, {120, 2}});
    // One complete bar remains. If the spare time 120 stayed, the close of the bar at 180 would
    // land at index 1 beside it.
    ragged.mutable_close()->RemoveLast();
    CQuoteBlock::MergeSeries(&ragged, Bars({{180, 3}}), CQuoteBlock::KlineSeries);
    EXPECT_EQ(Read(ragged), (std::vector<std::pair<int64_t, double>>{{60, 1}, {180, 3}}));
    EXPECT_EQ(ragged.time_size(), 2);
}

TEST(QuoteBlockTest, MinuteUpdates) {
    tzproto::QuoteMin held;
    // Adds one entry to each column through reflection, so the columns need not be listed here.
    // Doubles get the price and integers the time. The last branch takes any other type as int64,
    // so a column of a new type needs its own branch.
    auto add = [](tzproto::QuoteMin* m, int64_t t, double price) {
        const tzproto::QuoteMin* proto = &tzproto::QuoteMin::default_instance();
        const auto* d = proto->GetDescriptor();
        const auto* r = m->GetReflection();
        for (int i = 0; i < d->field_count(); ++i) {
            const auto* f = d->field(i);
            if (f->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE) {
                r->AddDouble(m, f, price);
            } else if (f->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_UINT64) {
                r->AddUInt64(m, f, static_cast<uint64_t>(t));
            } else {
                r->AddInt64(m, f, t);
            }
        }
    };
    add(&held, 60, 1);
    add(&held, 120, 2);
    tzproto::QuoteMin update;
    add(&update, 120, 3);  // the forming minute
    add(&update, 180, 4);
    CQuoteBlock::MergeSeries(&held, update, CQuoteBlock::MinuteSeries);
    ASSERT_EQ(CQuoteBlock::RecordCount(held), 3);
    EXPECT_EQ(held.price(1), 3);
    EXPECT_EQ(held.outter(1), 120);
    EXPECT_EQ(held.price(2), 4);

    // An earlier minute that differs from the last one is appended as it comes.
    tzproto::QuoteMin late;
    // The bar rule would skip this entry; the minute rule appends it, so 60 now stands at index 0
    // and at index 3 and the series is not in time order.
    add(&late, 60, 9);
    CQuoteBlock::MergeSeries(&held, late, CQuoteBlock::MinuteSeries);
    ASSERT_EQ(CQuoteBlock::RecordCount(held), 4);
    EXPECT_EQ(held.time(3), 60);
}

}  // namespace
