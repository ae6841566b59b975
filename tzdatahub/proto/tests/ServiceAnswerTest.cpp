/*
 * Checks that CServiceAnswer judges a Response by which fields are present, not by what the plain
 * accessors return. In proto2 an absent enum field reads as its default, and here those defaults,
 * ServiceDyna and IFClear, are meaningful values that a careless reader would act on. Undeclared
 * enum numbers are fed in as raw bytes through the partial parse, which skips the required-field
 * check.
 */
#include <gtest/gtest.h>

#include "proto/CBaseMsgHelper.h"
#include "proto/CServiceAnswer.h"
#include "TestBytes.h"
#include "service.pb.h"

namespace {

TEST(ServiceAnswerTest, AbsentOrUnknownServiceIsNoService) {
    tzproto::Response rsp;
    tzproto::ServiceType service;
    EXPECT_FALSE(CServiceAnswer::GetService(rsp, &service));
    EXPECT_FALSE(CServiceAnswer::IsService(rsp, tzproto::ServiceDyna));

    // Result 0, Service 99: the number stays unknown and the answer is refused as a whole.
    const std::string bytes = Bytes({0x08, 0x00, 0x10, 0x63});
    EXPECT_FALSE(CBaseMsgHelper::Parse(bytes, &rsp));
    // The partial parse succeeds because protobuf moves the undeclared 99 to the unknown fields,
    // which leaves Service unset.
    ASSERT_TRUE(rsp.ParsePartialFromString(bytes));
    EXPECT_EQ(rsp.service(), tzproto::ServiceDyna);  // the plain accessor
    EXPECT_FALSE(CServiceAnswer::IsService(rsp, tzproto::ServiceDyna));

    // 0x10 is the tag of field 2 as a varint; its value 6 is declared, so the same layout now
    // passes.
    ASSERT_TRUE(CBaseMsgHelper::Parse(Bytes({0x08, 0x00, 0x10, 0x06}), &rsp));
    ASSERT_TRUE(CServiceAnswer::GetService(rsp, &service));
    EXPECT_EQ(service, tzproto::ServiceStaticCode);
    EXPECT_TRUE(CServiceAnswer::IsOk(rsp));
    rsp.set_result(tzproto::ErrServiceSubscribe);
    EXPECT_FALSE(CServiceAnswer::IsOk(rsp));
    // A missing Result counts as not OK, just like an error value.
    rsp.clear_result();
    EXPECT_FALSE(CServiceAnswer::IsOk(rsp));
}

TEST(ServiceAnswerTest, OnlyAPresentIfClearInTheLastDataClears) {
    auto answer = [](std::initializer_list<int> types) {
        // Each entry: 0 no Infos, -1 Infos without IFType, else the IFType.
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(tzproto::ServiceInformation);
        for (int t : types) {
            auto* d = rsp.add_data();
            d->set_obj("SGE");
            if (t == 0) {
                continue;
            }
            d->mutable_infos()->set_exchangeid("SGE");
            if (t > 0) {
                d->mutable_infos()->set_iftype(static_cast<tzproto::InfoType>(t));
            }
        }
        return rsp;
    };
    EXPECT_TRUE(CServiceAnswer::IsInfoClear(answer({tzproto::IFClear})));
    EXPECT_TRUE(CServiceAnswer::IsInfoClear(answer({0, tzproto::IFClear})));
    EXPECT_FALSE(CServiceAnswer::IsInfoClear(answer({})));
    // The same two entries as above in reverse order: the clear is no longer last, so it has no
    // effect.
    EXPECT_FALSE(CServiceAnswer::IsInfoClear(answer({tzproto::IFClear, 0})));
    EXPECT_FALSE(CServiceAnswer::IsInfoClear(answer({tzproto::IFStaticDone})));
    EXPECT_FALSE(CServiceAnswer::IsInfoClear(answer({-1})));

    // An IFType number InfoType does not declare reads as absent.
    tzproto::Information info;
    // Field 1 is the string "S", field 2 the varint 5, which ends up in the unknown fields.
    ASSERT_TRUE(info.ParsePartialFromString(Bytes({0x0a, 0x01, 'S', 0x10, 0x05})));
    tzproto::Response rsp = answer({0});
    *rsp.mutable_data(0)->mutable_infos() = info;
    EXPECT_EQ(rsp.data(0).infos().iftype(), tzproto::IFClear);  // the plain accessor
    EXPECT_FALSE(CServiceAnswer::IsInfoClear(rsp));
}

}  // namespace
