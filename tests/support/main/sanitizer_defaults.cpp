// Compiled into every test program. Tests check that exhausted memory is
// reported as the engine reports it, so the sanitizers must hand the null
// back instead of stopping the program themselves.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
