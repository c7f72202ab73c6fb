// AddressSanitizer settings of the fuzz executables. The targets allocate for
// every line and node they read, and by default each allocation is filled
// byte by byte, recorded with a deep stack and kept in a 256 MB quarantine that
// makes almost every allocation touch a fresh page: a fuzzer then spends most
// of its time there instead of in the code it tests. Use after free is still
// caught within the smaller quarantine, and every finding is still fatal.

extern "C" const char* __asan_default_options() {
    return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=8";
}
