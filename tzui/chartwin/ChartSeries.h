// Rows of the column-wise series messages (QuoteKline, QuoteMin): every repeated field is one
// column and the entries of one index make one row (one bar or one minute).
//
// Columns a server leaves out entirely count as absent; a column that is present but shorter
// than the Time column cuts the series there, so no index beyond a column is ever read.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <functional>

namespace chartseries {

// The rows that every present column holds.
int Rows(const google::protobuf::Message& series);
// Appends row i of from to to (same message type); a column from lacks gets a zero in to when
// to has that column.
void AppendRow(const google::protobuf::Message& from, int i, google::protobuf::Message* to);
// Overwrites row p of to with row i of from.
void SetRow(const google::protobuf::Message& from, int i, google::protobuf::Message* to, int p);
// A copy cut to the rows every present column holds.
void CopyRows(const google::protobuf::Message& from, google::protobuf::Message* to);

// A copy of the whole rows whose Time passes keep, in order.
void KeepRowsByTime(const google::protobuf::Message& from, const std::function<bool(int64_t)>& keep,
                    google::protobuf::Message* to);

// Merges incoming rows into the held series by their Time: equal to the held last time
// overwrites the row that was last before the merge, later ones are appended, earlier ones
// ignored (the series stays ordered).
void MergeByTime(const google::protobuf::Message& incoming, google::protobuf::Message* held);

}  // namespace chartseries
