#pragma once
// The process-wide accessibility factory: trees obtain their accessible
// objects through it, and it asks the providers registered with it. This
// platform has no accessibility bridge and registers no provider, so trees
// hold no accessible objects and raise no accessibility events; providers are
// registered by tests.

#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"

class TBaseViewTree;

// The accessible object of a tree or of its items (its operations belong to a bridge this platform lacks).
class IAccessible : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{618736E0-3C3D-11CF-810C-00AA00389B71}");
};

class ITreeAccessibleProvider : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{17A6E0F5-2C8B-4E3D-9F61-0B7A4D6C5E21}");
    // An accessible object for the tree, or nil.
    virtual void MakeAccessible(TBaseViewTree* tree, TIntfPtr<IAccessible>& accessible) = 0;
};

class TVTAccessibilityFactory {
public:
    // The first provider makes a tree's own object. For its item object the
    // later providers are asked first, the most recent first; when none
    // answers, the first provider makes it. A tree's existing item object is
    // answered as it is.
    TIntfPtr<IAccessible> AccessibleFor(TBaseViewTree* tree) const;
    void RegisterProvider(const TIntfPtr<ITreeAccessibleProvider>& provider);
    void UnregisterProvider(const TIntfPtr<ITreeAccessibleProvider>& provider);

private:
    std::vector<TIntfPtr<ITreeAccessibleProvider>> providers_;
};

// The factory, made on the first call; GUI thread only.
TVTAccessibilityFactory& AccessibilityFactory();

// Accessibility window events.
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;
