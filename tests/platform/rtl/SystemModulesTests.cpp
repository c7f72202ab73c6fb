/*
 * Exercises a process-wide registry of modules, each holding named entry addresses, optional
 * presence functions and numbered strings. The tests register made-up modules and look them up
 * under names that differ in case or suffix. They do not undo their registrations, so each test
 * uses module names of its own.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SystemModules.h"

namespace {

int Answer() { return 42; }
int OtherAnswer() { return 43; }

TEST(SystemModulesTest, NamesIgnoreCaseAndTheLibrarySuffix) {
    RegisterSystemModule(u"TestKit.dll", {{"Answer", SystemEntryAddress(&Answer)}}, {{7, u"seven"}});
    for (const char16_t* name : {u"testkit", u"TESTKIT.DLL", u"TestKit.Dll"}) {
        EXPECT_TRUE(IsSystemModule(name)) << String(name);
        EXPECT_EQ(SystemModuleEntry(name, "Answer"), SystemEntryAddress(&Answer));
    }
    // The suffix is ignored only at the end of a name, so testkit.dll.so is a different,
    // unregistered module.
    EXPECT_FALSE(IsSystemModule(u"testkit.dll.so"));
    EXPECT_EQ(SystemModuleEntry(u"testkit", "answer"), nullptr) << "entry names keep their case";
    std::u16string_view text;
    ASSERT_TRUE(SystemModuleString(u"testkit", 7, text));
    EXPECT_EQ(text, u"seven");
    EXPECT_FALSE(SystemModuleString(u"testkit", 8, text));
}

TEST(SystemModulesTest, LaterRegistrationsAddAndReplace) {
    RegisterSystemModule(u"replacing", {{"Answer", SystemEntryAddress(&Answer)}});
    // Lands in the module registered just above, because the two names differ only in case and
    // suffix, and swaps the address of Answer.
    RegisterSystemModule(u"Replacing.dll", {{"Answer", SystemEntryAddress(&OtherAnswer)}, {"Other", nullptr}});
    EXPECT_EQ(SystemModuleEntry(u"replacing", "Answer"), SystemEntryAddress(&OtherAnswer));
}

// Kept outside the test because AnswerShown is passed by address and takes no arguments, so it
// cannot capture a local.
bool answerShown = false;
bool AnswerShown() { return answerShown; }

TEST(SystemModulesTest, AnEntryWithAPresenceQuestionIsThereOnlyWhileItAnswersTrue) {
    RegisterSystemModule(u"asking", {{"Answer", SystemEntryAddress(&Answer), &AnswerShown},
                                     {"Other", SystemEntryAddress(&OtherAnswer)}});
    // Going false, true, false shows that the question is put at each lookup and that no earlier
    // answer is remembered.
    for (const bool shown : {false, true, false}) {
        answerShown = shown;
        EXPECT_EQ(SystemModuleEntry(u"asking", "Answer"), shown ? SystemEntryAddress(&Answer) : nullptr) << shown;
        EXPECT_EQ(SystemModuleEntry(u"asking", "Other"), SystemEntryAddress(&OtherAnswer)) << "asked of no other";
    }
    // The entry as registered, read without asking, puts the question back
    // after a later registration without it answered always.
    const TSystemEntry registered = RegisteredSystemEntry(u"Asking.dll", "Answer");
    EXPECT_EQ(std::string_view(registered.Name), "Answer");
    EXPECT_EQ(registered.Address, SystemEntryAddress(&Answer));
    EXPECT_EQ(registered.Present, &AnswerShown);
    // The new entry replaces the old one whole, question included, so the address is found
    // although answerShown is still false from the loop's last pass.
    RegisterSystemModule(u"asking", {{"Answer", SystemEntryAddress(&Answer)}});
    EXPECT_EQ(SystemModuleEntry(u"asking", "Answer"), SystemEntryAddress(&Answer));
    RegisterSystemModule(u"asking", {registered});
    EXPECT_EQ(SystemModuleEntry(u"asking", "Answer"), nullptr);
    for (const auto& [module, entry] : {std::pair{u"asking", "Missing"}, std::pair{u"unregistered", "Answer"}}) {
        // An unknown entry or module yields an entry of null fields instead of an exception.
        const TSystemEntry none = RegisteredSystemEntry(module, entry);
        EXPECT_EQ(none.Name, nullptr);
        EXPECT_EQ(none.Address, nullptr);
        EXPECT_EQ(none.Present, nullptr);
    }
}

TEST(SystemModulesTest, AModuleIsEitherPresentOrAbsent) {
    RegisterAbsentSystemModule(u"Gone.DLL");
    EXPECT_TRUE(IsAbsentSystemModule(u"gone"));
    EXPECT_FALSE(IsSystemModule(u"gone"));
    // Each kind of registration blocks the other, whichever came first, and names are matched as
    // in lookups: Gone.DLL blocks gone, here blocks HERE.dll.
    EXPECT_THROW(RegisterSystemModule(u"gone"), EInvalidOperation);
    RegisterSystemModule(u"here");
    EXPECT_THROW(RegisterAbsentSystemModule(u"HERE.dll"), EInvalidOperation);
    EXPECT_FALSE(IsAbsentSystemModule(u"unknown") || IsSystemModule(u"unknown"));
}

} // namespace
