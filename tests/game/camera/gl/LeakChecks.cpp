// Mesa's software rasteriser loses blocks it allocates on its own threads and unloads itself
// at exit, so sanitizer builds cannot tell its leaks from ours: this binary runs without leak
// checks. Memory errors are still caught.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
