#include "CQuoteBlock.h"

#include <algorithm>
#include <climits>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Copies entry i of field f of src into entry j of dst, or appends it when j is -1.
void CopyEntry(Message* dst, const Message& src, const FieldDescriptor* f, int i, int j) {
    const Reflection* rs = src.GetReflection();
    const Reflection* rd = dst->GetReflection();
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: {
            auto v = rs->GetRepeatedInt32(src, f, i);
            j < 0 ? rd->AddInt32(dst, f, v) : rd->SetRepeatedInt32(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_INT64: {
            auto v = rs->GetRepeatedInt64(src, f, i);
            j < 0 ? rd->AddInt64(dst, f, v) : rd->SetRepeatedInt64(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT32: {
            auto v = rs->GetRepeatedUInt32(src, f, i);
            j < 0 ? rd->AddUInt32(dst, f, v) : rd->SetRepeatedUInt32(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT64: {
            auto v = rs->GetRepeatedUInt64(src, f, i);
            j < 0 ? rd->AddUInt64(dst, f, v) : rd->SetRepeatedUInt64(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_DOUBLE: {
            auto v = rs->GetRepeatedDouble(src, f, i);
            j < 0 ? rd->AddDouble(dst, f, v) : rd->SetRepeatedDouble(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_FLOAT: {
            auto v = rs->GetRepeatedFloat(src, f, i);
            j < 0 ? rd->AddFloat(dst, f, v) : rd->SetRepeatedFloat(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_BOOL: {
            auto v = rs->GetRepeatedBool(src, f, i);
            j < 0 ? rd->AddBool(dst, f, v) : rd->SetRepeatedBool(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            auto v = rs->GetRepeatedEnumValue(src, f, i);
            j < 0 ? rd->AddEnumValue(dst, f, v) : rd->SetRepeatedEnumValue(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            auto v = rs->GetRepeatedString(src, f, i);
            j < 0 ? rd->AddString(dst, f, v) : rd->SetRepeatedString(dst, f, j, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            const Message& v = rs->GetRepeatedMessage(src, f, i);
            Message* to = j < 0 ? rd->AddMessage(dst, f) : rd->MutableRepeatedMessage(dst, f, j);
            to->CopyFrom(v);
            break;
        }
    }
}

bool EntriesEqual(const Message& a, int i, const Message& b, int j, const FieldDescriptor* f) {
    const Reflection* ra = a.GetReflection();
    const Reflection* rb = b.GetReflection();
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return ra->GetRepeatedInt32(a, f, i) == rb->GetRepeatedInt32(b, f, j);
        case FieldDescriptor::CPPTYPE_INT64:
            return ra->GetRepeatedInt64(a, f, i) == rb->GetRepeatedInt64(b, f, j);
        case FieldDescriptor::CPPTYPE_UINT32:
            return ra->GetRepeatedUInt32(a, f, i) == rb->GetRepeatedUInt32(b, f, j);
        case FieldDescriptor::CPPTYPE_UINT64:
            return ra->GetRepeatedUInt64(a, f, i) == rb->GetRepeatedUInt64(b, f, j);
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return ra->GetRepeatedDouble(a, f, i) == rb->GetRepeatedDouble(b, f, j);
        case FieldDescriptor::CPPTYPE_FLOAT:
            return ra->GetRepeatedFloat(a, f, i) == rb->GetRepeatedFloat(b, f, j);
        case FieldDescriptor::CPPTYPE_BOOL:
            return ra->GetRepeatedBool(a, f, i) == rb->GetRepeatedBool(b, f, j);
        case FieldDescriptor::CPPTYPE_ENUM:
            return ra->GetRepeatedEnumValue(a, f, i) == rb->GetRepeatedEnumValue(b, f, j);
        case FieldDescriptor::CPPTYPE_STRING:
            return ra->GetRepeatedString(a, f, i) == rb->GetRepeatedString(b, f, j);
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return ra->GetRepeatedMessage(a, f, i).SerializePartialAsString() ==
                   rb->GetRepeatedMessage(b, f, j).SerializePartialAsString();
    }
    return false;
}

template <typename Fn>
void ForEachColumn(const Message& block, Fn fn) {
    const auto* d = block.GetDescriptor();
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        if (f->is_repeated()) {
            fn(f);
        }
    }
}

}  // namespace

int CQuoteBlock::RecordCount(const Message& block) {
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
        while (r->FieldSize(*block, f) > std::max(count, 0)) {
            r->RemoveLast(block, f);
        }
    });
}

void CQuoteBlock::AppendRecord(Message* dst, const Message& src, int i) {
    ForEachColumn(src, [&](const FieldDescriptor* f) { CopyEntry(dst, src, f, i, -1); });
}

void CQuoteBlock::ReplaceLastRecord(Message* dst, const Message& src, int i) {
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
    if (time == nullptr || !time->is_repeated() || r->FieldSize(block, time) == 0) {
        return false;
    }
    ForEachColumn(block, [&](const FieldDescriptor* f) {
        const int last = LastEntry(block, f);
        if (last >= 0) {
            CopyEntry(out, block, f, last, -1);
        }
    });
    return true;
}

int64_t CQuoteBlock::RecordTime(const Message& block, int i) {
    const FieldDescriptor* f = block.GetDescriptor()->FindFieldByName("Time");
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
    if (held == nullptr || held->GetDescriptor() != update.GetDescriptor()) {
        return;
    }
    Truncate(held, RecordCount(*held));
    const int n = RecordCount(update);
    if (RecordCount(*held) == 0) {
        for (int i = 0; i < n; ++i) {
            AppendRecord(held, update, i);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int count = RecordCount(*held);
        const int64_t lastTime = RecordTime(*held, count - 1);
        const int64_t time = RecordTime(update, i);
        if (time == lastTime) {
            ReplaceLastRecord(held, update, i);
        } else if (time > lastTime) {
            AppendRecord(held, update, i);
        } else if (kind == MinuteSeries && !RecordsEqual(*held, count - 1, update, i)) {
            AppendRecord(held, update, i);
        }
    }
}
