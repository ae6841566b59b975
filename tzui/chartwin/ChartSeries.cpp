/*
 * Treats a protobuf message as a table through reflection, so the same code serves each series
 * type that has a repeated Time field. Rows decides how many rows are usable; AppendRow and SetRow
 * write one row cell by cell through CopyCell. Copying, filtering and merging are built on these,
 * and source and target must be of the same message type because field descriptors of one are used
 * on the other.
 */
#include "ChartSeries.h"

#include <algorithm>
#include <climits>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace chartseries {

namespace {

// A negative p appends, otherwise cell p is overwritten. When i lies outside the source column the
// type's zero is written, and fields of other types, such as enums or nested messages, are left
// alone.
void CopyCell(const Message& from, int i, Message* to, int p, const FieldDescriptor* f) {
    const Reflection* rf = from.GetReflection();
    const Reflection* rt = to->GetReflection();
    const bool add = p < 0;
    const bool has = i >= 0 && i < rf->FieldSize(from, f);
    switch (f->cpp_type()) {
#define TZ_CELL(CPP, NAME, ZERO)                                       \
    case FieldDescriptor::CPP: {                                       \
        const auto v = has ? rf->GetRepeated##NAME(from, f, i) : ZERO; \
        if (add)                                                       \
            rt->Add##NAME(to, f, v);                                   \
        else                                                           \
            rt->SetRepeated##NAME(to, f, p, v);                        \
        break;                                                         \
    }
        TZ_CELL(CPPTYPE_INT32, Int32, 0)
        TZ_CELL(CPPTYPE_INT64, Int64, 0)
        TZ_CELL(CPPTYPE_UINT32, UInt32, 0u)
        TZ_CELL(CPPTYPE_UINT64, UInt64, 0u)
        TZ_CELL(CPPTYPE_DOUBLE, Double, 0.0)
        TZ_CELL(CPPTYPE_FLOAT, Float, 0.0f)
        TZ_CELL(CPPTYPE_BOOL, Bool, false)
        TZ_CELL(CPPTYPE_STRING, String, std::string())
#undef TZ_CELL
        default:
            break;
    }
}

const FieldDescriptor* TimeField(const Message& m) {
    return m.GetDescriptor()->FindFieldByName("Time");
}

}  // namespace

// Starts from the length of Time and lowers it to the shortest non-empty column: Time 5, Close 5,
// Volume 3 and an empty Amount give 3. A message without Time has no rows.
int Rows(const Message& series) {
    const auto* d = series.GetDescriptor();
    const Reflection* r = series.GetReflection();
    const FieldDescriptor* time = TimeField(series);
    int n = time ? r->FieldSize(series, time) : 0;
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        if (!f->is_repeated()) continue;
        const int size = r->FieldSize(series, f);
        if (size > 0) n = std::min(n, size);
    }
    return n;
}

void AppendRow(const Message& from, int i, Message* to) {
    const auto* d = from.GetDescriptor();
    const Reflection* rf = from.GetReflection();
    const Reflection* rt = to->GetReflection();
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        if (!f->is_repeated()) continue;
        // A column empty on both sides must stay empty: one zero cell would make it present, and
        // Rows would then cut the series to it.
        if (rf->FieldSize(from, f) == 0 && rt->FieldSize(*to, f) == 0) continue;
        CopyCell(from, i, to, -1, f);
    }
}

void SetRow(const Message& from, int i, Message* to, int p) {
    const auto* d = from.GetDescriptor();
    const Reflection* rt = to->GetReflection();
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        // Overwriting needs an existing cell, so a column too short for row p is skipped.
        if (!f->is_repeated() || p >= rt->FieldSize(*to, f)) continue;
        CopyCell(from, i, to, p, f);
    }
}

void CopyRows(const Message& from, Message* to) {
    // The target must not be the source, since it is emptied before the source is read.
    to->Clear();
    const int n = Rows(from);
    const FieldDescriptor* time = TimeField(from);
    if (time && n == from.GetReflection()->FieldSize(from, time)) {
        // Every present column is whole: the plain copy is the same and much cheaper.
        to->CopyFrom(from);
        return;
    }
    for (int i = 0; i < n; ++i) AppendRow(from, i, to);
}

void KeepRowsByTime(const Message& from, const std::function<bool(int64_t)>& keep, Message* to) {
    to->Clear();
    const FieldDescriptor* time = TimeField(from);
    if (!time) return;
    const int n = Rows(from);
    for (int i = 0; i < n; ++i)
        if (keep(from.GetReflection()->GetRepeatedInt64(from, time, i))) AppendRow(from, i, to);
}

// With a held last time of 1005, incoming times 1000, 1005 and 1010 are ignored, overwrite the
// last row and are appended. Incoming rows must be in ascending order themselves, because each is
// compared with the old last time only.
void MergeByTime(const Message& incoming, Message* held) {
    const int n = Rows(incoming);
    const int have = Rows(*held);
    // Without a whole held row there is no last time to compare with, so the incoming rows replace
    // whatever is held.
    if (have == 0) {
        CopyRows(incoming, held);
        return;
    }
    const FieldDescriptor* tf = TimeField(incoming);
    const FieldDescriptor* th = TimeField(*held);
    if (!tf || !th) return;
    // A held series with ragged columns is first cut to its whole rows.
    if (have != held->GetReflection()->FieldSize(*held, th)) {
        // The cut goes through a temporary because CopyRows clears its target first.
        std::unique_ptr<Message> whole(held->New());
        CopyRows(*held, whole.get());
        held->CopyFrom(*whole);
    }
    // Taken after the cut and fixed during the loop, so appended rows don't move the row that an
    // equal time overwrites.
    const int p = have - 1;
    const int64_t last = held->GetReflection()->GetRepeatedInt64(*held, th, p);
    for (int i = 0; i < n; ++i) {
        const int64_t t = incoming.GetReflection()->GetRepeatedInt64(incoming, tf, i);
        if (t == last)
            SetRow(incoming, i, held, p);
        else if (t > last)
            AppendRow(incoming, i, held);
    }
}

}  // namespace chartseries
