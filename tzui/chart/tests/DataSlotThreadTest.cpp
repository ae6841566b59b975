// The data slot of a context is filled from data threads while the UI thread paints from it.
#include "DrawContext.h"
#include "lua_calculator.h"

#include "quote.pb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(DrawDataSlotThreadTest, ExchangesWhileAnotherThreadReads) {
    DrawContext ctx(DrawContext::Kline);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            auto bars = std::make_shared<tzproto::QuoteKline>();
            bars->add_id(static_cast<uint64_t>(i));
            ctx.slot.SetData(bars);
            ctx.slot.SetAuxData(bars);
            ctx.slot.SetCalculator(create_lua_calculator());
        }
        done = true;
    });
    int seen = 0;
    while (!done) {
        // A reader holds a whole message of its own, whatever the writer does meanwhile.
        auto data = std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx.slot.GetData());
        if (data) {
            EXPECT_EQ(data->id_size(), 1);
            ++seen;
        }
        ctx.slot.GetAuxData();
        ctx.slot.GetCalculator();
    }
    writer.join();
    EXPECT_EQ(std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx.slot.GetData())->id(0), 1999u);
    (void)seen;
}

}  // namespace
