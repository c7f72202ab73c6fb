/*
 * Checks how an object that interface references must not free behaves when its owner counts
 * references and when it does not. A table of two cases puts a part on the stack, takes references
 * to it through Supports, and compares the owner's counter and a global tally of destructor runs
 * with what the case expects. The tally is shared, so each case sets it back to zero first.
 */
#include <gtest/gtest.h>

#include "platform/rtl/InterfacedPersistent.h"

namespace {

class IPart : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{3E1B7C52-94D0-4F6A-8B21-C07D5E9A6F13}");
    virtual int Number() = 0;
};

// Counts the references its parts hand out.
class TCountingOwner : public TPersistent, public virtual IInterface {
public:
    int count = 0;
    HRESULT QueryInterface(const TGUID&, void** obj) override {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    int32_t _AddRef() override { return ++count; }
    // Counts down without deleting anything, so the owner can live on the stack and return to
    // zero.
    int32_t _Release() override { return --count; }
};

int partsDestroyed = 0;

class TPart : public TImplements<TInterfacedPersistent, IPart> {
public:
    explicit TPart(TPersistent* owner = nullptr) : owner_(owner) {}
    ~TPart() override { ++partsDestroyed; }
    int Number() override { return 7; }
    TPersistent* GetOwner() const override { return owner_; }

private:
    TPersistent* owner_;
};

TEST(InterfacedPersistent, ReferencesNeitherFreeItNorCountWithoutAnOwnerThatCounts) {
    struct {
        const char* what;
        bool countingOwner;
        int ownerCountWhileHeld;
    } cases[] = {
        {"no owner", false, 0},
        {"an owner that counts", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        partsDestroyed = 0;
        TCountingOwner owner;
        TPersistent plainOwner;
        {
            // Both owners are declared before the part and so outlive it.
            TPart part(c.countingOwner ? static_cast<TPersistent*>(&owner) : &plainOwner);
            {
                TIntfPtr<IPart> asPart;
                ASSERT_TRUE(Supports(&part, asPart));
                EXPECT_EQ(asPart->Number(), 7);
                TIntfPtr<IInterface> asInterface;
                ASSERT_TRUE(Supports(&part, asInterface));
                EXPECT_EQ(asInterface.get(), static_cast<IInterface*>(&part));
                // asPart and asInterface hold one reference each, hence 2; the explicit _AddRef
                // makes it 3 and _Release 2 again. With plainOwner both calls answer -1.
                EXPECT_EQ(owner.count, c.ownerCountWhileHeld);
                EXPECT_EQ(part._AddRef(), c.countingOwner ? 3 : -1);
                EXPECT_EQ(part._Release(), c.countingOwner ? 2 : -1);
            }
            EXPECT_EQ(owner.count, 0);
            EXPECT_EQ(partsDestroyed, 0) << "the last reference does not free it";
            void* none = nullptr;
            EXPECT_EQ(part.QueryInterface(TGUID::Parse("{11111111-2222-3333-4444-555555555555}"), &none),
                      E_NOINTERFACE);
            EXPECT_EQ(none, nullptr);
        }
        EXPECT_EQ(partsDestroyed, 1);
    }
}

} // namespace
