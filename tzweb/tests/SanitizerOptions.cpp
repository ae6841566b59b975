// The web engine frees some of its own objects through a base of another size (its allocator
// does not mind); AddressSanitizer would stop every test that loads a page. Our code keeps the
// check in every other test program.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
