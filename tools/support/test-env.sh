# The environment every test binary runs in, whether ctest starts it (./test.sh) or a script runs
# it whole (tools/run-whole.sh): software GL, no sound device, and the sanitizers' options unless
# the caller set its own. ctest adds TERN_NO_DIALOGS=1 to each test (tests/CMakeLists.txt); a script
# that starts binaries itself exports it too, so that no message box waits for a click. Sourced (bash).
#   test_environment [ASAN_EXTRA]   exports it; ASAN_EXTRA (":name=value...") goes after the
#                                   default ASAN_OPTIONS

test_environment() {
  export LIBGL_ALWAYS_SOFTWARE=1
  export ALSOFT_DRIVERS=null
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1${1:-}}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}
