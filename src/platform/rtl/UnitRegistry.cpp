/*
 * Starts units in dependency order and finishes them in reverse, under a count of nested start
 * calls. Registration fills units_; Initialize orders its entries by a depth-first walk, and each
 * unit that starts goes onto started_, the stack that shut-down pops. Registration needs the count
 * at zero, while a start on demand does nothing unless it is above zero. A mutex-guarded list of
 * the registries alive lets one request on demand reach them all.
 */
#include "platform/rtl/UnitRegistry.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/rtl/Exceptions.h"

namespace {

// The registries alive, for StartUnitOnDemand.
std::mutex registriesMutex;
std::vector<TUnitRegistry*>& Registries() {
    // Never freed, so a registry with static lifetime, such as the one in Units(), can still
    // remove itself while the program exits.
    static auto* registries = new std::vector<TUnitRegistry*>;
    return *registries;
}

} // namespace

TUnitRegistry::TUnitRegistry() {
    std::lock_guard lock(registriesMutex);
    Registries().push_back(this);
}

TUnitRegistry::~TUnitRegistry() {
    std::lock_guard lock(registriesMutex);
    std::erase(Registries(), this);
}

void TUnitRegistry::Register(const String& name, std::function<void()> initialize,
                             std::function<void()> finalize, std::vector<String> dependsOn, TUnitStart start) {
    // started_ and the start orders point into units_, and growth of that vector would invalidate
    // them.
    if (count_ > 0) throw EInvalidOperation("Unit " + name + " registered after start-up");
    if (IndexOf(name) >= 0) throw EInvalidOperation("Unit " + name + " registered twice");
    units_.push_back({name, std::move(initialize), std::move(finalize), std::move(dependsOn), start});
}

int TUnitRegistry::IndexOf(const String& name) const {
    const auto it = std::find_if(units_.begin(), units_.end(), [&](const TUnit& u) { return u.name == name; });
    return it == units_.end() ? -1 : static_cast<int>(it - units_.begin());
}

auto TUnitRegistry::StartOrder(const std::vector<int>& roots) const -> std::vector<const TUnit*> {
    enum class Mark { None, Visiting, Done };
    std::vector<Mark> marks(units_.size(), Mark::None);
    // The pointer's distance from the first element is the unit's index. A mark of Done keeps a
    // started unit out of the order.
    for (const TUnit* unit : started_) marks[size_t(unit - units_.data())] = Mark::Done;
    std::vector<const TUnit*> order;
    order.reserve(units_.size());
    // A unit is appended after everything it needs: if A needs B and B needs C, visiting A yields
    // C, B, A. Meeting a Visiting mark means the path has come back to a unit still open above it.
    const std::function<void(int)> visit = [&](int i) {
        if (marks[i] == Mark::Done) return;
        if (marks[i] == Mark::Visiting) throw EInvalidOperation("Circular unit dependency at " + units_[i].name);
        marks[i] = Mark::Visiting;
        for (const String& dependency : units_[i].dependsOn) {
            const int d = IndexOf(dependency);
            if (d < 0) throw EInvalidOperation("Unit " + units_[i].name + " needs unknown unit " + dependency);
            visit(d);
        }
        marks[i] = Mark::Done;
        order.push_back(&units_[i]);
    };
    for (int i : roots) visit(i);
    return order;
}

void TUnitRegistry::StartInOrder(const std::vector<const TUnit*>& order) {
    for (const TUnit* unit : order) {
        if (unit->initialize) unit->initialize();
        // Recorded only once its start work has returned, so a unit whose start fails is not
        // finished.
        started_.push_back(unit);
    }
}

void TUnitRegistry::Initialize() {
    if (count_++ > 0) return;
    try {
        std::vector<int> all(units_.size()), atStartUp;
        for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
            all[size_t(i)] = i;
            if (units_[size_t(i)].start == TUnitStart::AtStartUp) atStartUp.push_back(i);
        }
        // Called for its exceptions alone; the order is dropped.
        StartOrder(all); // the units on demand are checked now too
        // A unit on demand still starts here if one that starts now depends on it.
        StartInOrder(StartOrder(atStartUp));
    } catch (...) {
        // Back to zero whatever the nesting, so a later Initialize begins afresh.
        count_ = 0;
        try {
            FinalizeStarted();
        } catch (...) {
            // The start-up failure is the one to report.
        }
        throw;
    }
}

void TUnitRegistry::Finalize() {
    // A surplus call is ignored. After two Initialize calls the first Finalize only lowers the
    // count to 1.
    if (count_ == 0 || --count_ > 0) return;
    FinalizeStarted();
}

void TUnitRegistry::Start(const String& name) {
    const int unit = IndexOf(name);
    if (count_ == 0 || unit < 0) return;
    StartInOrder(StartOrder({unit}));
}

bool TUnitRegistry::Started(const String& name) const {
    return std::any_of(started_.begin(), started_.end(), [&](const TUnit* u) { return u->name == name; });
}

void TUnitRegistry::FinalizeStarted() {
    std::exception_ptr first;
    while (!started_.empty()) {
        const TUnit* unit = started_.back();
        // Removed before its finish work runs, so a failure there cannot make the loop meet the
        // same unit again.
        started_.pop_back();
        try {
            if (unit->finalize) unit->finalize();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

TUnitRegistry& Units() {
    // Built on first use, so static initializers elsewhere can register units whatever order they
    // run in.
    static TUnitRegistry registry;
    return registry;
}

void RegisterUnit(const String& name, std::function<void()> initialize, std::function<void()> finalize,
                  std::vector<String> dependsOn, TUnitStart start) {
    Units().Register(name, std::move(initialize), std::move(finalize), std::move(dependsOn), start);
}

void InitializeUnits() { Units().Initialize(); }
void FinalizeUnits() { Units().Finalize(); }

void StartUnitOnDemand(const String& name) {
    std::vector<TUnitRegistry*> registries;
    {
        std::lock_guard lock(registriesMutex);
        // Copied so that the lock is free while start work runs: that work may create a registry
        // or request another unit, which locks this non-recursive mutex again.
        registries = Registries();
    }
    for (TUnitRegistry* registry : registries) registry->Start(name);
}
