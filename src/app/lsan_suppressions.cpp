// Sanitizer builds: libdbus (opened by SDL's video init) keeps buffers it never frees.
#if defined(__SANITIZE_ADDRESS__)
#define TETHER_APP_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TETHER_APP_LSAN 1
#endif
#endif

#ifdef TETHER_APP_LSAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
