// Sanitizer defaults linked into every fuzz target (ASAN_OPTIONS and UBSAN_OPTIONS still
// override them). ASan's quarantine holds freed blocks back to catch use after free; at its
// default of 256 MB, with the allocator's per-size caches, it made a text parser's process
// grow to about 1 GB resident while the parser itself needs a few MB. 16 MB still holds the
// last thousands of blocks a run frees, which is what a use after free in one input touches.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:detect_leaks=1:allocator_release_to_os_interval_ms=1000";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
