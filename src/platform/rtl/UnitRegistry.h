#pragma once
// Start-up and shut-down of units. Each unit registers its start and finish
// work with the names of the units it needs; start-up runs them in dependency
// order (registration order where free), shut-down the other way round.
//
// A unit registered to start on demand waits, with the units only it needs,
// until it is first asked for while the registry is started (Start, or
// StartUnitOnDemand for every registry that holds it); it then finishes with
// the others, in reverse order of the starts. A unit never started is never
// finished.

#include <functional>
#include <vector>

#include "platform/rtl/String.h"

enum class TUnitStart { AtStartUp, OnDemand };

class TUnitRegistry {
public:
    TUnitRegistry();
    ~TUnitRegistry();
    TUnitRegistry(const TUnitRegistry&) = delete;
    TUnitRegistry& operator=(const TUnitRegistry&) = delete;

    // Raises EInvalidOperation for a name registered twice or while started.
    void Register(const String& name, std::function<void()> initialize, std::function<void()> finalize,
                  std::vector<String> dependsOn = {}, TUnitStart start = TUnitStart::AtStartUp);

    // Counted: only the first of nested calls runs the start work. Raises
    // EInvalidOperation for an unknown dependency or a cycle before anything
    // runs. When a start fails, the units already started are finished and the
    // exception propagates.
    void Initialize();
    // Ends the matching Initialize; the last one finishes the started units in
    // reverse order. All of them are finished even when one fails; the first
    // failure then propagates.
    void Finalize();
    bool Initialized() const noexcept { return count_ > 0; }

    // Starts the unit Name after those of its dependencies not yet started;
    // nothing when it has started, when the registry is not started or holds
    // no such unit. A failing start propagates; what started before it stays
    // started until Finalize.
    void Start(const String& name);
    bool Started(const String& name) const;

private:
    struct TUnit {
        String name;
        std::function<void()> initialize;
        std::function<void()> finalize;
        std::vector<String> dependsOn;
        TUnitStart start;
    };
    int IndexOf(const String& name) const;
    // The units Roots need, themselves last, in start order; those started are left out.
    std::vector<const TUnit*> StartOrder(const std::vector<int>& roots) const;
    void StartInOrder(const std::vector<const TUnit*>& order);
    void FinalizeStarted();

    std::vector<TUnit> units_;
    std::vector<const TUnit*> started_;
    int count_ = 0;
};

// The program's registry.
TUnitRegistry& Units();
void RegisterUnit(const String& name, std::function<void()> initialize, std::function<void()> finalize,
                  std::vector<String> dependsOn = {}, TUnitStart start = TUnitStart::AtStartUp);
void InitializeUnits();
void FinalizeUnits();
// Starts the unit Name in every started registry that holds it (TUnitRegistry::Start).
void StartUnitOnDemand(const String& name);
