#pragma once

#include <cstdint>

#include <google/protobuf/repeated_field.h>

namespace google::protobuf {
class Message;
}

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

    // Appends the newest record of block to out (a block of the same type): the last entry of every
    // column that holds it, counting records by the shortest non-empty column, so that a column
    // the block leaves empty stays empty in out. False, and out untouched, when the block has no
    // Time entry.
    static bool LastRecord(const google::protobuf::Message& block, google::protobuf::Message* out);

    // Time of record i (0 when the block has no Time column or i is out of range).
    static int64_t RecordTime(const google::protobuf::Message& block, int i);

    // Merges the records of a subscription update into the held series, by Time: an equal Time
    // replaces the last held record, a later one is appended; an earlier K-line record is
    // ignored, an earlier minute record that differs from the last held one is appended. An
    // empty held series takes every record. The held series is first cut to equal columns.
    static void MergeSeries(google::protobuf::Message* held,
                            const google::protobuf::Message& update, SeriesKind kind);

    // The newest entry of a current-value column; false for an empty column (no value).
    template <typename T>
    static bool LastValue(const google::protobuf::RepeatedField<T>& column, T* value) {
        if (column.empty()) {
            return false;
        }
        *value = column.Get(column.size() - 1);
        return true;
    }
};
