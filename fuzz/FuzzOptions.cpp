// Address sanitizer defaults of every fuzz target. Freed memory is held back (the quarantine)
// so that a use after free is caught; one input frees far less than 32 MB, so a use after
// free within a run is still caught, while a worker no longer grows by the 256 MB default.
// ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}
