/*
 * Checks that InUpdateBracket calls BeginUpdate before the edit and EndUpdate after it, even when
 * the edit throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/UpdateBracket.h"

namespace {

struct TBracketLog {
    void BeginUpdate() { calls.push_back("begin"); }
    void EndUpdate() { calls.push_back("end"); }
    std::vector<std::string> calls;
};

} // namespace

TEST(UpdateBracketTest, TheBracketClosesAlsoWhenTheEditRaises) {
    TBracketLog target;
    InUpdateBracket(target, [&] { target.calls.push_back("edit"); });
    EXPECT_EQ(target.calls, (std::vector<std::string>{"begin", "edit", "end"}));

    target.calls.clear();
    // The edit's own exception must still reach the caller once the bracket is closed.
    EXPECT_THROW(InUpdateBracket(target, [] { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"begin", "end"}));
}
