#pragma once
// The shared objects the dynamic linker has mapped into the process, and the
// resident pages of theirs that nobody can have written. Those are copies of
// the files in the system's page cache: taken out of the process's resident
// memory they cost nothing to keep, and the next use maps them again from
// the cache.

#include <cstddef>
#include <set>
#include <string>

// The names (paths) of the shared objects mapped now; the program itself and
// the kernel's own object are not among them.
std::set<std::string> MappedObjectNames();

// Takes the never-written pages of the objects named out of the process's
// resident memory: those of segments never writable (code, read-only data),
// but for the part the linker writes before it protects it. An object whose
// code the linker relocates in place is left whole. Answers the bytes of
// address range given back, resident or not.
std::size_t DropUnwrittenPages(const std::set<std::string>& names);
