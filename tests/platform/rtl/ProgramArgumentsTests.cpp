#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CommandLine.h"

namespace {

TEST(ProgramArguments, AreTheProcessArgumentsUntilSet) {
    std::vector<String> expected;
    const std::vector<std::string> argv = ::testing::internal::GetArgvs();
    for (size_t i = 1; i < argv.size(); ++i) expected.push_back(String::FromUtf8(argv[i]));
    const std::vector<String> read = ProgramArguments();
    EXPECT_EQ(read, expected);

    SetProgramArguments({u"/actest", u"名 字"});
    EXPECT_EQ(ProgramArguments(), (std::vector<String>{u"/actest", u"名 字"}));
    SetProgramArguments(read);
}

} // namespace
