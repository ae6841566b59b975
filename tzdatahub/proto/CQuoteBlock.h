#pragma once

#include <cstdint>

#include <google/protobuf/repeated_field.h>

namespace google::protobuf {
class FieldDescriptor;
class Message;
}  // namespace google::protobuf

// Reading and merging of the column blocks of quote.proto (QuoteDyna, QuoteMmp, QuoteKline,
// QuoteMin, QuoteTick, QuoteKlineEx): record i is entry i of every column. A block whose columns
// differ in length holds only as many records as its shortest column.
class CQuoteBlock {
public:
    enum SeriesKind { KlineSeries, MinuteSeries };

    // Records of the block: the length of its shortest column (0 for a block without columns).
    static int RecordCount(const google::protobuf::Message& block);

    // Drops the entries of every column beyond count.
    static void Truncate(google::protobuf::Message* block, int count);

    // Appends record i of src to dst, or overwrites dst's last record with it. Both are blocks
    // of one type; i must be below RecordCount(src).
    static void AppendRecord(google::protobuf::Message* dst, const google::protobuf::Message& src,
                             int i);
    static void ReplaceLastRecord(google::protobuf::Message* dst,
                                  const google::protobuf::Message& src, int i);
    static bool RecordsEqual(const google::protobuf::Message& a, int i,
                             const google::protobuf::Message& b, int j);

    // Appends the current values of block to out (a block of the same type) as its one record:
    // the LastEntry of every column, so that a column the block leaves empty stays empty in out.
    // False, and out untouched, when the block has no Time entry.
    static bool LastRecord(const google::protobuf::Message& block, google::protobuf::Message* out);

    // Time of record i (0 when the block has no Time column or i is out of range).
    static int64_t RecordTime(const google::protobuf::Message& block, int i);

    // Merges the records of a subscription update into the held series, by Time: an equal Time
    // replaces the last held record, a later one is appended; an earlier K-line record is
    // ignored, an earlier minute record that differs from the last held one is appended. An
    // empty held series takes every record. The held series is first cut to equal columns.
    static void MergeSeries(google::protobuf::Message* held,
                            const google::protobuf::Message& update, SeriesKind kind);

    // The current value of a column is its newest entry, the last one, whatever the length of
    // the other columns; an empty column has none. Everything that reads current values from a
    // block (the data centre's store answers, the UI data store, the quote list, the calculators
    // filled from a message) reads them here, so that one block gives one value everywhere.
    //
    // The entry of the column's current value; -1 for an empty column and for a field that is
    // not repeated.
    static int LastEntry(const google::protobuf::Message& block,
                         const google::protobuf::FieldDescriptor* column);
    // The current value itself; false, and value untouched, for an empty column.
    template <typename T>
    static bool LastValue(const google::protobuf::RepeatedField<T>& column, T* value) {
        const int last = NewestEntry(column.size());
        if (last < 0) {
            return false;
        }
        *value = column.Get(last);
        return true;
    }

private:
    static int NewestEntry(int columnSize) { return columnSize - 1; }
};
