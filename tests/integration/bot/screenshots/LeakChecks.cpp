// Mesa's software rasteriser loses blocks that it allocates on its own threads and from code
// it compiles at run time, and unloads itself at exit, so the leak checker of sanitizer builds
// can neither tell those blocks from ours nor be told which they are. This binary runs with
// leak checks off; memory errors are still caught.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
