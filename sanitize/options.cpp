// Default sanitizer options, built into every binary of the sanitized build so that test
// discovery, ctest, the end-to-end runs of `pickfall` and a run by hand all check the same way.
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS in the environment still override them.

extern "C" {

// Libraries loaded at run time stay loaded, as they do in the game. Leaving video (the render
// test does) otherwise unloads the GL driver SDL brought in, and the tables it keeps until then
// turn into leak reports that cannot even name their library.
int dlclose(void*) { return 0; }

// Coroutine frames outlive the call that starts them, so returns are checked too.
const char* __asan_default_options() {
  return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
         "strict_init_order=1:strict_string_checks=1:detect_invalid_pointer_pairs=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __lsan_default_options() {
  return "suppressions=" PICKFALL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

}
