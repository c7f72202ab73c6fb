/*
 * Drives a unit registry through registration, start and finish, and judges it by the exact order
 * of entries in one log. The fixture's helpers register units whose work writes to that log; a
 * test then calls Initialize, sometimes Start, and Finalize, and compares. The cases cover
 * dependency order, nested calls, failures on either side, broken registrations and units started
 * on demand. The work captures the fixture, so a second registry made inside a test writes to the
 * same log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnitRegistry.h"

namespace {

// Units whose start and finish work append "+name" and "-name" to a log.
class UnitRegistryTest : public testing::Test {
protected:
    void Add(const char* name, std::vector<String> dependsOn = {}, bool failing = false,
             TUnitStart start = TUnitStart::AtStartUp) {
        AddTo(registry_, name, std::move(dependsOn), failing, start);
    }
    void AddOnDemand(const char* name, std::vector<String> dependsOn = {}) {
        Add(name, std::move(dependsOn), false, TUnitStart::OnDemand);
    }
    void AddTo(TUnitRegistry& registry, const char* name, std::vector<String> dependsOn = {}, bool failing = false,
               TUnitStart start = TUnitStart::AtStartUp) {
        registry.Register(
            name,
            [this, name, failing] {
                // Throwing before the log entry means a failed start leaves no "+name", so the log
                // shows only units that really started.
                if (failing) throw EInOutError(String("cannot start ") + name);
                log_.push_back(String("+") + name);
            },
            [this, name] { log_.push_back(String("-") + name); }, std::move(dependsOn), start);
    }
    using Log = std::vector<String>;

    TUnitRegistry registry_;
    Log log_;
};

TEST_F(UnitRegistryTest, StartsInDependencyOrderAndFinishesInReverse) {
    Add("app", {"ui", "engine"});
    Add("ui", {"rtl"});
    Add("engine", {"rtl"});
    Add("rtl");
    registry_.Initialize();
    // "app" comes first in registration but waits for its list: "ui" pulls in "rtl", then "engine"
    // finds "rtl" already started, and "app" goes last.
    EXPECT_EQ(log_, (Log{"+rtl", "+ui", "+engine", "+app"}));
    log_.clear();
    registry_.Finalize();
    EXPECT_EQ(log_, (Log{"-app", "-engine", "-ui", "-rtl"}));
}

TEST_F(UnitRegistryTest, NestedCallsRunTheWorkOnce) {
    Add("a");
    registry_.Initialize();
    registry_.Initialize();
    // Two Initialize calls need two Finalize calls; the first of them only undoes the nesting, so
    // no "-a" appears yet.
    registry_.Finalize();
    EXPECT_EQ(log_, (Log{"+a"}));
    registry_.Finalize();
    registry_.Finalize(); // unbalanced: nothing more
    EXPECT_EQ(log_, (Log{"+a", "-a"}));
}

TEST_F(UnitRegistryTest, AFailingStartFinishesWhatStarted) {
    Add("a");
    Add("b", {"a"});
    Add("c", {"b"}, true);
    Add("d");
    EXPECT_THROW(registry_.Initialize(), EInOutError);
    // "c" gets no "-c" because its start never completed, and "d" is not reached at all.
    EXPECT_EQ(log_, (Log{"+a", "+b", "-b", "-a"}));
    EXPECT_FALSE(registry_.Initialized());
}

TEST_F(UnitRegistryTest, FinishingGoesOnPastAFailure) {
    Add("a");
    // "b" started last, so its finish throws first; "a" must still be finished before the
    // exception reaches the caller.
    registry_.Register("b", [] {}, [] { throw EInOutError("cannot finish b"); });
    registry_.Initialize();
    EXPECT_THROW(registry_.Finalize(), EInOutError);
    EXPECT_EQ(log_, (Log{"+a", "-a"}));
}

TEST_F(UnitRegistryTest, BrokenRegistrationsRunNothing) {
    Add("a", {"missing"});
    EXPECT_THROW(registry_.Initialize(), EInvalidOperation);
    // The name is already taken, so the second registration is refused at once rather than at
    // Initialize.
    EXPECT_THROW(Add("a"), EInvalidOperation);

    TUnitRegistry cyclic;
    // The cycle must be found before work begins, otherwise "+x" would be in the log. Null work is
    // accepted at registration.
    cyclic.Register("x", [this] { log_.push_back("+x"); }, nullptr, {"y"});
    cyclic.Register("y", nullptr, nullptr, {"x"});
    EXPECT_THROW(cyclic.Initialize(), EInvalidOperation);
    EXPECT_TRUE(log_.empty());
}

// A unit on demand, with the units only it needs, starts when first asked
// for, once; the end finishes it in reverse order of the starts. A unit at
// start-up that needs one starts it at start-up.
TEST_F(UnitRegistryTest, AUnitOnDemandStartsWhenFirstAskedForAndFinishesInReverse) {
    Add("rtl");
    AddOnDemand("skins", {"rtl"});
    AddOnDemand("skinning", {"skins"});
    AddOnDemand("images");
    Add("app", {"rtl"});
    Add("icons", {"images"});
    registry_.Start("skinning"); // not started yet: nothing
    registry_.Initialize();
    // "images" is on demand but "icons" needs it, so it starts just before "icons" and not at its
    // own place in the registration.
    EXPECT_EQ(log_, (Log{"+rtl", "+app", "+images", "+icons"}));
    EXPECT_FALSE(registry_.Started("skins"));
    registry_.Start("skinning");
    registry_.Start("skinning");
    registry_.Start("skins");
    // An unknown name is ignored without an exception.
    registry_.Start("nowhere");
    EXPECT_EQ(log_, (Log{"+rtl", "+app", "+images", "+icons", "+skins", "+skinning"}));
    EXPECT_TRUE(registry_.Started("skins"));
    log_.clear();
    registry_.Finalize();
    EXPECT_EQ(log_, (Log{"-skinning", "-skins", "-icons", "-images", "-app", "-rtl"}));
}

TEST_F(UnitRegistryTest, AUnitOnDemandNeverAskedForIsNeverFinished) {
    Add("rtl");
    AddOnDemand("skins", {"rtl"});
    registry_.Initialize();
    registry_.Finalize();
    EXPECT_EQ(log_, (Log{"+rtl", "-rtl"}));
}

// StartUnitOnDemand reaches every started registry that holds the unit.
TEST_F(UnitRegistryTest, AUnitAskedForByNameStartsInEachStartedRegistry) {
    TUnitRegistry idle, other;
    AddOnDemand("skins");
    // This registry is never initialized. Its unit has a name of its own so that a wrong start
    // would show as "+skins idle".
    AddTo(idle, "skins idle", {}, false, TUnitStart::OnDemand);
    AddTo(other, "skins", {}, false, TUnitStart::OnDemand);
    registry_.Initialize();
    other.Initialize();
    StartUnitOnDemand("skins");
    StartUnitOnDemand("skins idle");
    // One request gives two entries, one from each started registry.
    EXPECT_EQ(log_, (Log{"+skins", "+skins"}));
    other.Finalize();
    registry_.Finalize();
    EXPECT_EQ(log_, (Log{"+skins", "+skins", "-skins", "-skins"}));
}

// An unknown dependency of a unit on demand is told at start-up.
TEST_F(UnitRegistryTest, AUnitOnDemandIsCheckedAtStartUp) {
    AddOnDemand("skins", {"missing"});
    EXPECT_THROW(registry_.Initialize(), EInvalidOperation);
}

TEST_F(UnitRegistryTest, NoRegistrationWhileStarted) {
    registry_.Initialize();
    // A registry without units still counts as started after Initialize.
    EXPECT_THROW(Add("late"), EInvalidOperation);
    registry_.Finalize();
}

} // namespace
