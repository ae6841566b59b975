/*
 * Fills any protobuf message through reflection, without knowing its type at compile time, and
 * lists the message types of a schema file. FillAll starts a recursion in which FillFields walks
 * the fields of one message and FillField sets one of them, going back to FillFields for a nested
 * message. The values depend only on field number and seed, so the same call gives the same
 * content each time.
 */
#include "MessageFill.h"

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Declared ahead because the two functions call each other.
void FillFields(Message& msg, int seed, int depth);

// Sets the field, or adds one entry to a list, with a value made of the field's number and seed.
void FillField(Message& msg, const FieldDescriptor* f, int seed, int depth) {
    const Reflection* r = msg.GetReflection();
    // Field 1 with seed 0 gives 7 and field 2 gives 14, so swapped neighbouring fields show up.
    // The length 3 below is needed because a plain literal would end at its NUL.
    const int n = f->number() * 7 + seed;
    // Bytes carry a NUL and bytes that are no UTF-8.
    const std::string text = f->type() == FieldDescriptor::TYPE_BYTES
                                 ? std::string("\0\xff\x80", 3) + std::to_string(n)
                                 : "v" + std::to_string(n) + "金";
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            // A negative int32 takes ten bytes as a plain varint.
            f->is_repeated() ? r->AddInt32(&msg, f, -n) : r->SetInt32(&msg, f, -n);
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            f->is_repeated() ? r->AddInt64(&msg, f, -1000000000000LL * n)
                             : r->SetInt64(&msg, f, -1000000000000LL * n);
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            f->is_repeated() ? r->AddUInt32(&msg, f, n) : r->SetUInt32(&msg, f, n);
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            // The shift binds before the |, giving 2^60 with n in the low bits, a value that no
            // 32-bit path could carry.
            f->is_repeated() ? r->AddUInt64(&msg, f, 1ULL << 60 | n)
                             : r->SetUInt64(&msg, f, 1ULL << 60 | n);
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            // Quarters, like the halves used for float, are exact in binary, so they can be
            // compared for equality.
            f->is_repeated() ? r->AddDouble(&msg, f, n + 0.25) : r->SetDouble(&msg, f, n + 0.25);
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            f->is_repeated() ? r->AddFloat(&msg, f, n + 0.5f) : r->SetFloat(&msg, f, n + 0.5f);
            break;
        case FieldDescriptor::CPPTYPE_BOOL: {
            // Flip the declared default so that the field is visibly set.
            const bool v = f->has_default_value() ? !f->default_value_bool() : (n % 2 == 0);
            f->is_repeated() ? r->AddBool(&msg, f, v) : r->SetBool(&msg, f, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const auto* e = f->enum_type();
            // Counts back from the last declared value and wraps at the value count: of 4 values,
            // seed 0 takes index 3 and seed 5 takes index 2. The seed must not be negative, or the
            // index runs past the end.
            const auto* v = e->value(e->value_count() - 1 - (seed % e->value_count()));
            f->is_repeated() ? r->AddEnum(&msg, f, v) : r->SetEnum(&msg, f, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING:
            f->is_repeated() ? r->AddString(&msg, f, text) : r->SetString(&msg, f, text);
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            Message* sub = f->is_repeated() ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
            // The limit ends the recursion for types that contain themselves. At depth 5 the
            // nested message is still created but stays empty. Its seed is n, so equal types under
            // different fields get different content.
            if (depth < 5) FillFields(*sub, n, depth + 1);
            break;
        }
    }
}

// Every field once, every list twice: the second entry with the next seed.
void FillFields(Message& msg, int seed, int depth) {
    const Descriptor* d = msg.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        FillField(msg, d->field(i), seed, depth);
        if (d->field(i)->is_repeated()) FillField(msg, d->field(i), seed + 1, depth);
    }
}

// A type comes before the types nested in it.
void Collect(const Descriptor* d, std::vector<const Descriptor*>& out) {
    out.push_back(d);
    for (int i = 0; i < d->nested_type_count(); ++i) Collect(d->nested_type(i), out);
}

}  // namespace

void MessageFill::FillAll(Message& msg, int seed) {
    FillFields(msg, seed, 0);
}

// The descriptors belong to the pool of the file, so the caller must not delete them.
std::vector<const Descriptor*> MessageFill::AllTypes(const google::protobuf::FileDescriptor* file) {
    std::vector<const Descriptor*> out;
    for (int i = 0; i < file->message_type_count(); ++i) Collect(file->message_type(i), out);
    return out;
}
