/*
 * Tests how unit-version records are kept per module, found by file name and folder, and dropped
 * when their module goes. The first tests use a TUnitVersioning directly, with this program and a
 * small loadable library as its two modules. The TModuleUnitVersioning tests then cover how
 * modules of one process share a single registry: the first to ask creates and owns it, later ones
 * find its address through a named slot. The last tests run the real units through InitializeUnits
 * and FinalizeUnits and look at the records and resource strings they leave. Records are compared
 * by address throughout, not by their text.
 */
#include "support/utils/ScUnitVersioning.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RegistryHome.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/utils/NamedObjectFile.h"
#include "support/utils/SupportUnit.h"
#include "support/utils/SupportUnits.h"

namespace {

constexpr TUnitVersionInfo RecordA{u"$URL: a $", u"$Revision: 1 $", u"", u"tests", u"", nullptr};
constexpr TUnitVersionInfo RecordB{u"$URL: b $", u"$Revision: 2 $", u"", u"tests", u"", nullptr};

// Any object with static storage in this program would do to find its module; RecordA is at hand.
const TModuleInstance ThisProgram = ModuleOfAddress(&RecordA);

// The library of tests/support/utils/UnitVersionLibrary.c, loaded for the fixture's life or until Unload.
class UnitVersionLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        handle_ = dlopen(UNIT_VERSION_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // If the load fails, the assertion leaves SetUp with handle_ still null, which Unload
        // accepts when TearDown runs.
        ASSERT_NE(handle_, nullptr) << dlerror();
        using TRecordFn = const void* (*)();
        // The library is plain C with a struct of its own of the same layout, so its function
        // returns an untyped pointer that is cast here. The record stays in the library's memory:
        // record_ must not be read through after Unload.
        record_ = static_cast<const TUnitVersionInfo*>(reinterpret_cast<TRecordFn>(dlsym(handle_, "UnitVersionLibraryRecord"))());
        instance_ = ModuleOfAddress(record_);
    }
    void TearDown() override { Unload(); }
    // The handle is exchanged for null, so that the call from TearDown does nothing after a test
    // has already unloaded the library. Closing twice would give up a reference that the fixture
    // does not hold.
    void Unload() {
        if (handle_) dlclose(std::exchange(handle_, nullptr));
    }

    void* handle_ = nullptr;
    const TUnitVersionInfo* record_ = nullptr;
    TModuleInstance instance_ = 0;
};

// Notes each release it is told of. The registry takes ownership of the provider, so the notes go
// to a vector that the test holds and can read.
class TRecordingProvider : public TCustomUnitVersioningProvider {
public:
    explicit TRecordingProvider(std::vector<TModuleInstance>& released) : released_(released) {}
    void ReleaseModuleUnitVersioningInfo(TModuleInstance instance) override { released_.push_back(instance); }

private:
    std::vector<TModuleInstance>& released_;
};

// Looks for the record under the given module only, so a record filed under another instance does
// not count.
bool Holds(TUnitVersioning& registry, TModuleInstance instance, const TUnitVersionInfo* info) {
    for (int m = 0; m < registry.ModuleCount(); ++m) {
        const TUnitVersioningModule& module = registry.Modules(m);
        if (module.Instance() == instance && module.IndexOfInfo(info) >= 0) return true;
    }
    return false;
}

// The names end in the process id, so registries of different processes stay apart. One of the two
// files is enough for a yes, which means that a no proves both are gone.
bool RegistryNamesExist() {
    const String key = IntToStr(static_cast<int>(getpid()));
    return FileExists(TNamedObjectFile::FileNameOf(TNamedObjectFile::TKind::Mutex, u"MutexNPA_UnitVersioning_" + key)) ||
           FileExists(TNamedObjectFile::FileNameOf(TNamedObjectFile::TKind::SharedMemory, u"ShmNPA_UnitVersioning_" + key));
}

TEST(UnitVersioning, RecordsOfOneModuleKeepTheirOrderAndAreStoredOnce) {
    TUnitVersioning registry;
    registry.AddInfo(ThisProgram, &RecordA);
    registry.AddInfo(ThisProgram, &RecordB);
    // The third call passes the same record as the first, so the module ends with two items and
    // RecordA keeps its place at index 0.
    registry.AddInfo(ThisProgram, &RecordA);
    ASSERT_EQ(registry.ModuleCount(), 1);
    const TUnitVersioningModule& module = registry.Modules(0);
    EXPECT_EQ(module.Instance(), ThisProgram);
    ASSERT_EQ(module.Count(), 2);
    EXPECT_EQ(module.Items(0).Info(), &RecordA);
    EXPECT_EQ(module.Items(1).Info(), &RecordB);
    EXPECT_EQ(module.Items(1).Revision(), u"$Revision: 2 $");
    EXPECT_EQ(registry.Count(), 2);
}

TEST_F(UnitVersionLibrary, DroppingOneModuleKeepsTheOthersRecordsAndTellsTheProviders) {
    TUnitVersioning registry;
    std::vector<TModuleInstance> released;
    registry.RegisterProvider(std::make_unique<TRecordingProvider>(released));
    registry.AddInfo(ThisProgram, &RecordA);
    registry.AddInfo(instance_, record_);
    // RecordB is added after the library's record, yet it joins the module made for RecordA: three
    // records, two modules.
    registry.AddInfo(ThisProgram, &RecordB);
    EXPECT_EQ(registry.ModuleCount(), 2);
    EXPECT_EQ(registry.Count(), 3);

    registry.DropModule(instance_);
    EXPECT_EQ(registry.ModuleCount(), 1);
    EXPECT_TRUE(Holds(registry, ThisProgram, &RecordA));
    EXPECT_TRUE(Holds(registry, ThisProgram, &RecordB));
    registry.DropModule(instance_); // nothing left to drop: the providers still hear of it
    EXPECT_EQ(released, (std::vector<TModuleInstance>{instance_, instance_}));
}

TEST_F(UnitVersionLibrary, CountForgetsAModuleWhoseLibraryWasUnloaded) {
    EXPECT_EQ(ModulePath(instance_), String(UNIT_VERSION_LIBRARY));
    TUnitVersioning registry;
    registry.AddInfo(ThisProgram, &RecordA);
    registry.AddInfo(instance_, record_);
    EXPECT_EQ(registry.Count(), 2);
    Unload();
    // An instance whose library is gone has an empty path. The number in instance_ itself is
    // unchanged.
    EXPECT_EQ(ModulePath(instance_), u"");
    // Count is asked first because it is the call under test. The module count and the remaining
    // instance then show that the module was really removed, and not just left out of the sum.
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.ModuleCount(), 1);
    EXPECT_EQ(registry.Modules(0).Instance(), ThisProgram);
}

constexpr TUnitVersionInfo UtilsFoo{u"$URL: src/support/utils/ScFoo.cpp $", u"", u"", u"support/utils", u"", nullptr};
constexpr TUnitVersionInfo TreeFoo{u"$URL: src/treeview/ScFoo.cpp $", u"", u"", u"treeview", u"", nullptr};
// Written with backslashes, so that the file name and folder have to be found with either
// separator.
constexpr TUnitVersionInfo Bar{u"$URL: src\\support\\ScBar.cpp $", u"", u"", u"support", u"", nullptr};

TEST(UnitVersioning, AModuleFindsARecordByItsFileNameAndFolder) {
    TUnitVersioningModule module(ThisProgram);
    for (const TUnitVersionInfo* info : {&UtilsFoo, &TreeFoo, &Bar}) module.AddVersion(info);
    // Two records share the name ScFoo.cpp. With "*" the first one added wins, and only the folder
    // "treeview" picks the second. The name must match whole and in its case, so "scfoo.cpp", a
    // name without its extension, a name with a folder in front and an empty name all find
    // nothing.
    const struct {
        const char16_t* fileName;
        const char16_t* logPath;
        const TUnitVersionInfo* found;
    } cases[] = {
        {u"ScFoo.cpp", u"*", &UtilsFoo},         {u"ScFoo.cpp", u"treeview", &TreeFoo},
        {u"ScBar.cpp", u"support", &Bar},        {u"ScBar.cpp", u"treeview", nullptr},
        {u"scfoo.cpp", u"*", nullptr},           {u"ScFoo", u"*", nullptr},
        {u"utils/ScFoo.cpp", u"*", nullptr},     {u"", u"*", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.fileName) + u" in " + c.logPath);
        const TUnitVersion* unit = module.FindUnit(c.fileName, c.logPath);
        EXPECT_EQ(unit ? unit->Info() : nullptr, c.found);
        // The index and the record come from separate calls and must agree; -1 stands for not
        // found.
        EXPECT_EQ(module.IndexOf(c.fileName, c.logPath), c.found ? module.IndexOfInfo(c.found) : -1);
    }
    EXPECT_EQ(module.FindUnit(u"ScFoo.cpp")->Info(), &UtilsFoo) << "any folder by default";
}

TEST_F(UnitVersionLibrary, TheRegistryFindsARecordAcrossItsLoadedModules) {
    TUnitVersioning registry;
    registry.AddInfo(ThisProgram, &UtilsFoo);
    registry.AddInfo(instance_, record_);
    // A record is filed under the instance it is given with, not under the module whose memory
    // holds it. Bar lives in this program but goes with the library below.
    registry.AddInfo(instance_, &Bar);
    registry.AddInfo(ThisProgram, &TreeFoo);
    // Indexes run through the modules one after the other, not in the order of adding: UtilsFoo 0
    // and TreeFoo 1 for this program, then the library's own record 2 and Bar 3.
    EXPECT_EQ(registry.IndexOf(u"ScFoo.cpp", u"treeview"), 1);
    EXPECT_EQ(registry.IndexOf(u"UnitVersionLibrary.c"), 2);
    EXPECT_EQ(registry.IndexOf(u"ScBar.cpp"), 3);
    EXPECT_EQ(registry.FindUnit(u"ScBar.cpp")->Info(), &Bar);
    EXPECT_EQ(registry.FindUnit(u"ScFoo.cpp", u"tests"), nullptr);
    Unload();
    EXPECT_EQ(registry.IndexOf(u"ScBar.cpp"), -1) << "the unloaded module's records are forgotten";
    EXPECT_EQ(registry.FindUnit(u"UnitVersionLibrary.c"), nullptr);
    EXPECT_EQ(registry.FindUnit(u"ScFoo.cpp", u"treeview")->Info(), &TreeFoo);
}

TEST(ModulePath, IsTheWholePathHoweverLong) {
    String folder = IncludeTrailingPathDelimiter(String(std::getenv("OSTREL_HOME")));
    // Three folder names of 100 letters, each with its separator, make 303 characters before the
    // home folder and file name are counted. Each name alone stays below the usual limit of 255
    // bytes.
    for (int i = 0; i < 3; ++i) folder += String(100, static_cast<char16_t>(u'a' + i)) + u"/";
    ASSERT_TRUE(ForceDirectories(folder));
    const String copy = folder + u"libunit_version_copy.so";
    // The copy lies at a path of its own, so the loader treats it as a library of its own and
    // reports the long path for it.
    std::filesystem::copy_file(UNIT_VERSION_LIBRARY, copy.ToUtf8());
    void* handle = dlopen(copy.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto record = reinterpret_cast<const void* (*)()>(dlsym(handle, "UnitVersionLibraryRecord"))();
    EXPECT_GT(copy.Length(), 300);
    EXPECT_EQ(ModulePath(ModuleOfAddress(record)), copy);
    dlclose(handle);
    EXPECT_EQ(ModulePath(ThisProgram), ProgramFileName());
}

TEST(ModuleUnitVersioning, ASecondModuleFindsTheRegistryThroughTheSlotAndLeavesItToItsCreator) {
    {
        // Two of these objects in one process stand for two modules. Asking first decides which
        // one creates the registry, so the order of the Instance calls matters here.
        TModuleUnitVersioning first;
        TModuleUnitVersioning second;
        TUnitVersioning* registry = first.Instance();
        ASSERT_NE(registry, nullptr);
        EXPECT_TRUE(first.OwnsRegistry());
        EXPECT_TRUE(RegistryNamesExist());

        EXPECT_EQ(second.Instance(), registry) << "the slot holds the whole address";
        EXPECT_FALSE(second.OwnsRegistry());
        second.Add(ThisProgram, &RecordA);
        EXPECT_TRUE(Holds(*registry, ThisProgram, &RecordA));

        second.Shutdown();
        // After Shutdown the module neither finds the registry again nor makes a new one, and Add
        // and Remove turn into calls without effect. The check for RecordB below confirms that
        // nothing reached the shared registry.
        EXPECT_EQ(second.Instance(), nullptr);
        EXPECT_NO_THROW(second.Add(ThisProgram, &RecordB));
        EXPECT_NO_THROW(second.Remove(ThisProgram));
        // Its creator keeps it, records and all.
        EXPECT_EQ(first.Instance(), registry);
        EXPECT_TRUE(Holds(*registry, ThisProgram, &RecordA));
        EXPECT_FALSE(Holds(*registry, ThisProgram, &RecordB));
    }
    // Checked only after the inner scope, since both modules must be destroyed before the names
    // can be gone.
    EXPECT_FALSE(RegistryNamesExist()) << "the last module removes the names";
}

TEST(ModuleUnitVersioning, AModuleSeesNoRegistryOnceItsCreatorHasFinished) {
    TModuleUnitVersioning first;
    TModuleUnitVersioning second;
    ASSERT_NE(first.Instance(), nullptr);
    ASSERT_NE(second.Instance(), nullptr);
    first.Shutdown();
    // The second module had already been given the registry, so an address kept from that call
    // would now point to freed memory. It has to learn of the end from the slot.
    EXPECT_EQ(second.Instance(), nullptr) << "the creator cleared the slot before freeing it";
    EXPECT_NO_THROW(second.Add(ThisProgram, &RecordA));
}

// The named mutex and slot are files under the data folder's Locks folder;
// where they cannot be made (a full disk, here a file in the folder's place)
// the module keeps its records in a registry of its own.
TEST(ModuleUnitVersioning, AModuleWhoseNamedObjectsCannotBeMadeKeepsItsRecordsInItsOwnRegistry) {
    const TRegistryHome home;
    // A plain file in the folder's place makes every creation below it fail, even for a user whom
    // permissions would not stop.
    std::ofstream(std::filesystem::path(std::getenv("OSTREL_HOME")) / "Locks") << "not a folder";
    TModuleUnitVersioning module;
    TUnitVersioning* registry = nullptr;
    ASSERT_NO_THROW(registry = module.Instance());
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(module.OwnsRegistry());
    module.Add(ThisProgram, &RecordA);
    EXPECT_TRUE(Holds(*registry, ThisProgram, &RecordA));
    EXPECT_EQ(module.Instance(), registry) << "one registry for the module's life";
    module.Shutdown();
    EXPECT_EQ(module.Instance(), nullptr);
}

TEST(SupportUnits, EachRecordIsPresentAfterInitializeUnitsAndGoneAfterFinalizeUnits) {
    // Another module of the process that created the registry, to look on.
    TModuleUnitVersioning observer;
    // Asked before the units start, so the observer is the creator. The registry therefore
    // outlives FinalizeUnits, and its count can still be read at the end.
    TUnitVersioning* registry = observer.Instance();
    ASSERT_NE(registry, nullptr);
    InitializeUnits();
    EXPECT_EQ(UnitVersioningInstance(), registry);
    for (const TSupportUnit* unit : SupportUnits())
        EXPECT_TRUE(Holds(*registry, ModuleOfAddress(&unit->Version), &unit->Version)) << String(unit->Name);
    FinalizeUnits();
    EXPECT_EQ(UnitVersioningInstance(), nullptr);
    EXPECT_EQ(registry->Count(), 0);
}

TEST(SupportUnits, ResourceStringsAreLoadableByIdentifierWhileStartedAndNeverShareOne) {
    std::vector<int> identifiers;
    for (const TSupportUnit* unit : SupportUnits())
        for (const TResStringRec* rec : unit->ResStrings) identifiers.push_back(rec->Identifier);
    // In a sorted copy equal identifiers lie side by side, so looking at neighbours is enough. If
    // two records shared one, LoadStr could give only one of their texts.
    std::vector<int> sorted = identifiers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two records share an identifier";

    InitializeUnits();
    for (const TSupportUnit* unit : SupportUnits())
        for (const TResStringRec* rec : unit->ResStrings) EXPECT_EQ(LoadStr(rec->Identifier), String(rec->Default));
    FinalizeUnits();
    // The identifiers were collected before the start and are used again here: after the finish
    // each must give an empty text.
    for (int identifier : identifiers) EXPECT_EQ(LoadStr(identifier), u"") << identifier;
}

// A process that ends with the units still started clears the registry's slot
// on its way out: the shared view must still be there for it.
TEST(SupportUnits, AProcessEndingWithTheUnitsStartedExitsCleanly) {
    // The child process runs the test program afresh instead of going on from a fork, so it does
    // not inherit the state of the tests before it. Its std::exit then runs the handlers and
    // static destructors, which is the part being tested.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InitializeUnits();
            ASSERT_NE(UnitVersioningInstance(), nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
