/*
 * Remembers a variable's value, or that it had none, applies the new one and brings the old state
 * back on destruction; scopes on one variable must therefore end in reverse order.
 */
#pragma once
// An environment variable set (or, with nullopt, unset) for a scope.

#include <cstdlib>
#include <optional>
#include <string>

class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // Must come before Apply, which overwrites the value; old_ stays empty when the variable
        // was unset, so the destructor unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    // Null unsets.
    TScopedEnvironment(const char* name, const char* value)
        : TScopedEnvironment(name, value ? std::optional<std::string>(value) : std::nullopt) {}
    ~TScopedEnvironment() { Apply(old_); }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Not a copy: the name's characters must outlive the object.
    const char* name_;
    std::optional<std::string> old_;
};
