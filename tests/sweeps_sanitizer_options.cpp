// The sweeps' runs follow one another in shared child processes, hundreds
// to a process.  AddressSanitizer keeps freed blocks in a quarantine of 256
// MB by default, so through a series it grows and grows: every block kept
// there is fresh memory to fault in, and one more to walk at each leak
// check.  16 MB still holds far more than a run frees, so a use after free
// within a run is caught as before.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options(void)
{
    return "quarantine_size_mb=16";
}
#endif
