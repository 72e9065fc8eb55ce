// Linked into the tests of the sanitizer build only. Libraries opened at run
// time (SDL's video and sound drivers, the GL driver) stay loaded until the
// process ends, so that LeakSanitizer names the library a leak comes from
// and scripts/lsan.supp can suppress it by that name: a library closed
// before the leak check shows as "<unknown module>".
extern "C" int dlclose(void*) { return 0; }
