#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "TestProtoFiles.h"
#include "proto/CBaseMsgHelper.h"
#include "base.pb.h"
#include "quote.pb.h"

namespace {

std::string ExeFolder() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// Runs a command and returns its exit status and what it wrote to either stream.
int RunCommand(const std::string& command, std::string* output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) {
        output->append(buf, n);
    }
    return pclose(p);
}

TEST(LoadTest, BothLibrariesShareOneRegistration) {
    // This process links tzproto and tzdatahub: the classes made in the data library are the
    // ones this program sees.
    auto msg = CBaseMsgHelper::MakeErrorAnswer(1, 140);
    EXPECT_EQ(msg->GetDescriptor(), tzproto::BaseMsg::descriptor());
    EXPECT_EQ(google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
                  "tzproto.QuoteKline"),
              tzproto::QuoteKline::descriptor());
}

TEST(LoadTest, AProcessLoadingBothLibrariesStartsCleanly) {
    std::string output;
    std::string command = ExeFolder() + "/tzproto_loadcheck";
    const std::vector<std::string> files = ProtoFiles();
    ASSERT_GE(files.size(), 12u);
    for (const std::string& file : files) {
        command += " " + file;
    }
    const int status = RunCommand(command, &output);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output.find("already exists"), std::string::npos) << output;
    EXPECT_NE(output.find("ok"), std::string::npos) << output;
}

// The check above would see a conflict: a library with its own copy of the envelope's classes
// aborts the process that loads it beside the message library.
TEST(LoadTest, ASecondCopyOfTheClassesIsCaught) {
    std::string output;
    const int status = RunCommand(
        ExeFolder() + "/tzproto_loadcheck --load libtzproto_dupe_test.so base.proto", &output);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("already exists"), std::string::npos) << output;
}

}  // namespace
