// Built into every executable of a sanitizer build (QV_SANITIZE).
//
// The sanitizers' own tracking of the thread-local blocks of libraries loaded at run time
// guesses a block's bounds from the bytes in front of it; when a block lands 16 bytes past a
// page boundary the guess reads garbage and the leak check at exit crashes ("Tracer caught
// signal 11", seen once in a few dozen runs of the app tests). Those blocks stay reachable for
// the leak check without the tracking (the thread's vector of blocks is itself on the heap and
// reached from the thread's static storage), so it is turned off. ASAN_OPTIONS still overrides.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// fontconfig keeps a pattern's elements and their value lists behind offsets from the pattern
// instead of pointers, so the leak check cannot follow them: a pattern still alive when the
// program ends (one that Qt's font cache holds, depending on which fonts were asked for last)
// shows its element array (256 bytes) and a value list (32) as leaked while the pattern itself
// is not (seen in about one loaded run in ten of the room tests). Leaks whose allocation stack
// lies in fontconfig are not reported; LSAN_OPTIONS can still name other suppressions.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
