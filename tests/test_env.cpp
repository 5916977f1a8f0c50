// Linked into every test executable: the sanitizers' options, and the build's
// folders as environment variables for tests and helpers that read them.
#include <cstdlib>

// weak: a test that needs other options defines its own.
// intercept_tls_get_addr=0: LeakSanitizer's exit check sometimes read a
// garbage dynamic-TLS range recorded for a library Mesa loads, and crashed
// ("Tracer caught signal 11") after a window test had passed; those blocks
// hold nothing of ours.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
  return "halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr="
         "0";
}
extern "C" __attribute__((weak)) const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" __attribute__((weak)) const char* __lsan_default_options() {
  return "suppressions=" PW_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace {
struct build_folders {
  build_folders() {
    ::setenv("PAGEWATCH_SOURCE_DIR", PW_SOURCE_DIR, 0);
    ::setenv("PAGEWATCH_BUILD_DIR", PW_BUILD_DIR, 0);
    ::setenv("PAGEWATCH_RES_DIR", PW_RES_DIR, 0);
  }
} const set_build_folders;
}
