/*
 * Treats a protobuf message as a table whose repeated fields are the columns, using reflection so
 * that one implementation serves every block type. ForEachColumn walks the columns, and WithColumn
 * picks the accessor that copies or compares a single entry. MergeSeries is built from these
 * parts: it cuts the held block to equal columns, then compares the Time of each update record
 * with that of the last held one. The cut has to come first, because appending adds to the end of
 * each column and uneven columns would put one record's values at different indexes.
 */
#include "CQuoteBlock.h"

#include <algorithm>
#include <climits>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// The reflection calls that read, overwrite and append one entry of a repeated column of a scalar
// or string type T.
template <typename T>
struct ScalarColumn {
    // Reflection has a separate method for each value type; holding them as member pointers lets
    // one template serve all scalar columns.
    T (Reflection::*get)(const Message&, const FieldDescriptor*, int) const;
    void (Reflection::*set)(Message*, const FieldDescriptor*, int, T) const;
    void (Reflection::*add)(Message*, const FieldDescriptor*, T) const;

    T Get(const Message& m, const FieldDescriptor* f, int i) const {
        return (m.GetReflection()->*get)(m, f, i);
    }
    // Overwrites entry j, or appends when j is -1.
    void Put(Message* m, const FieldDescriptor* f, int j, T v) const {
        const Reflection* r = m->GetReflection();
        j < 0 ? (r->*add)(m, f, v) : (r->*set)(m, f, j, v);
    }
    static bool Same(const T& a, const T& b) { return a == b; }
};

// The same for a column of records: an entry is copied whole and compared by its bytes.
struct MessageColumn {
    const Message& Get(const Message& m, const FieldDescriptor* f, int i) const {
        return m.GetReflection()->GetRepeatedMessage(m, f, i);
    }
    void Put(Message* m, const FieldDescriptor* f, int j, const Message& v) const {
        const Reflection* r = m->GetReflection();
        (j < 0 ? r->AddMessage(m, f) : r->MutableRepeatedMessage(m, f, j))->CopyFrom(v);
    }
    static bool Same(const Message& a, const Message& b) {
        // The partial form is used because a record lacking a required field must still be
        // comparable.
        return a.SerializePartialAsString() == b.SerializePartialAsString();
    }
};

// Deduces T from the three pointers, so WithColumn need not name it, and a getter and setter of
// different types do not compile together.
template <typename T>
ScalarColumn<T> Column(T (Reflection::*get)(const Message&, const FieldDescriptor*, int) const,
                       void (Reflection::*set)(Message*, const FieldDescriptor*, int, T) const,
                       void (Reflection::*add)(Message*, const FieldDescriptor*, T) const) {
    return {get, set, add};
}

// Calls fn with the accessor of the type of column f.
template <typename Fn>
auto WithColumn(const FieldDescriptor* f, Fn fn) {
    using R = Reflection;
    // The accessors are of different types, so fn has to be a generic callable, and it must return
    // the same type for each of them. Bytes fields also come under CPPTYPE_STRING.
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return fn(Column(&R::GetRepeatedInt32, &R::SetRepeatedInt32, &R::AddInt32));
        case FieldDescriptor::CPPTYPE_INT64:
            return fn(Column(&R::GetRepeatedInt64, &R::SetRepeatedInt64, &R::AddInt64));
        case FieldDescriptor::CPPTYPE_UINT32:
            return fn(Column(&R::GetRepeatedUInt32, &R::SetRepeatedUInt32, &R::AddUInt32));
        case FieldDescriptor::CPPTYPE_UINT64:
            return fn(Column(&R::GetRepeatedUInt64, &R::SetRepeatedUInt64, &R::AddUInt64));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return fn(Column(&R::GetRepeatedDouble, &R::SetRepeatedDouble, &R::AddDouble));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return fn(Column(&R::GetRepeatedFloat, &R::SetRepeatedFloat, &R::AddFloat));
        case FieldDescriptor::CPPTYPE_BOOL:
            return fn(Column(&R::GetRepeatedBool, &R::SetRepeatedBool, &R::AddBool));
        case FieldDescriptor::CPPTYPE_ENUM:
            return fn(Column(&R::GetRepeatedEnumValue, &R::SetRepeatedEnumValue, &R::AddEnumValue));
        case FieldDescriptor::CPPTYPE_STRING:
            return fn(Column(&R::GetRepeatedString, &R::SetRepeatedString, &R::AddString));
        case FieldDescriptor::CPPTYPE_MESSAGE:
            break;
    }
    return fn(MessageColumn{});
}

// Copies entry i of field f of src into entry j of dst, or appends it when j is -1.
void CopyEntry(Message* dst, const Message& src, const FieldDescriptor* f, int i, int j) {
    // The one descriptor is used on both messages, so dst and src must be of the same type;
    // reflection aborts on a field of another type.
    WithColumn(f, [&](const auto& column) { column.Put(dst, f, j, column.Get(src, f, i)); });
}

bool EntriesEqual(const Message& a, int i, const Message& b, int j, const FieldDescriptor* f) {
    return WithColumn(f, [&](const auto& column) {
        return column.Same(column.Get(a, f, i), column.Get(b, f, j));
    });
}

template <typename Fn>
void ForEachColumn(const Message& block, Fn fn) {
    const auto* d = block.GetDescriptor();
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        // Fields that are not repeated are passed over, so nothing built on this counts, copies,
        // cuts or compares them.
        if (f->is_repeated()) {
            fn(f);
        }
    }
}

}  // namespace

int CQuoteBlock::RecordCount(const Message& block) {
    // INT_MAX is only the start value for the minimum; any keeps it from being returned for a
    // block without columns. Columns of 5, 5 and 3 entries give 3, and a single empty column gives
    // 0.
    int count = INT_MAX;
    bool any = false;
    const Reflection* r = block.GetReflection();
    ForEachColumn(block, [&](const FieldDescriptor* f) {
        any = true;
        count = std::min(count, r->FieldSize(block, f));
    });
    return any ? count : 0;
}

void CQuoteBlock::Truncate(Message* block, int count) {
    const Reflection* r = block->GetReflection();
    ForEachColumn(*block, [&](const FieldDescriptor* f) {
        // A negative count empties the columns. Columns already short enough are left as they are,
        // so this makes columns equal only when count is at most the shortest length.
        while (r->FieldSize(*block, f) > std::max(count, 0)) {
            r->RemoveLast(block, f);
        }
    });
}

void CQuoteBlock::AppendRecord(Message* dst, const Message& src, int i) {
    // Each value goes to the end of its own column, so the new entries form one record only if
    // dst's columns were equally long before.
    ForEachColumn(src, [&](const FieldDescriptor* f) { CopyEntry(dst, src, f, i, -1); });
}

void CQuoteBlock::ReplaceLastRecord(Message* dst, const Message& src, int i) {
    // The index comes from the shortest column and is used for all of them. In a dst with uneven
    // columns the longer ones are therefore overwritten before their end, and an empty column
    // turns the call into an append.
    int last = RecordCount(*dst) - 1;
    if (last < 0) {
        AppendRecord(dst, src, i);
        return;
    }
    ForEachColumn(src, [&](const FieldDescriptor* f) { CopyEntry(dst, src, f, i, last); });
}

bool CQuoteBlock::RecordsEqual(const Message& a, int i, const Message& b, int j) {
    bool equal = true;
    ForEachColumn(a,
                  [&](const FieldDescriptor* f) { equal = equal && EntriesEqual(a, i, b, j, f); });
    return equal;
}

int CQuoteBlock::LastEntry(const Message& block, const FieldDescriptor* column) {
    if (column == nullptr || !column->is_repeated() ||
        column->containing_type() != block.GetDescriptor()) {
        return -1;
    }
    return NewestEntry(block.GetReflection()->FieldSize(block, column));
}

bool CQuoteBlock::LastRecord(const Message& block, Message* out) {
    const Reflection* r = block.GetReflection();
    const FieldDescriptor* time = block.GetDescriptor()->FindFieldByName("Time");
    // Tested before anything is copied, which is what leaves out untouched on false.
    if (time == nullptr || !time->is_repeated() || r->FieldSize(block, time) == 0) {
        return false;
    }
    ForEachColumn(block, [&](const FieldDescriptor* f) {
        // Each column gives its own last entry: with 5 entries in Time and 3 in another column,
        // the record is made of entry 4 and entry 2.
        const int last = LastEntry(block, f);
        if (last >= 0) {
            CopyEntry(out, block, f, last, -1);
        }
    });
    return true;
}

int64_t CQuoteBlock::RecordTime(const Message& block, int i) {
    const FieldDescriptor* f = block.GetDescriptor()->FindFieldByName("Time");
    // GetRepeatedInt64 aborts on a column of another type, so such a Time column counts as none.
    if (f == nullptr || !f->is_repeated() || f->cpp_type() != FieldDescriptor::CPPTYPE_INT64) {
        return 0;
    }
    const Reflection* r = block.GetReflection();
    if (i < 0 || i >= r->FieldSize(block, f)) {
        return 0;
    }
    return r->GetRepeatedInt64(block, f, i);
}

void CQuoteBlock::MergeSeries(Message* held, const Message& update, SeriesKind kind) {
    // Blocks of different types share no field descriptors, so they cannot be merged and held
    // stays as it was.
    if (held == nullptr || held->GetDescriptor() != update.GetDescriptor()) {
        return;
    }
    Truncate(held, RecordCount(*held));
    const int n = RecordCount(update);
    // The first fill copies the records in their order without comparing times, so equal times
    // within the update are all kept.
    if (RecordCount(*held) == 0) {
        for (int i = 0; i < n; ++i) {
            AppendRecord(held, update, i);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Count and last time are read anew for each record because the previous one may have been
        // appended. Held times 10, 20 with an update of 20, 30, 30 replace, append and replace,
        // leaving 10, 20, 30.
        const int count = RecordCount(*held);
        const int64_t lastTime = RecordTime(*held, count - 1);
        const int64_t time = RecordTime(update, i);
        if (time == lastTime) {
            ReplaceLastRecord(held, update, i);
        } else if (time > lastTime) {
            AppendRecord(held, update, i);
        } else if (kind == MinuteSeries && !RecordsEqual(*held, count - 1, update, i)) {
            // The appended record is now the last one, so the next is measured against its earlier
            // time. With a last held time of 240, minute records 1 and 2 are both appended, while
            // K-line records 1 and 2 are both dropped.
            AppendRecord(held, update, i);
        }
    }
}
