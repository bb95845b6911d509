// Settings of the program's allocator, which it reads once, at its first allocation (before main).
//
// Huge pages for the heap: a start builds every view, some 18 MB of small blocks that the kernel otherwise
// hands out, zeroed, one 4 KB page fault at a time; those faults were about a fifth of the time to the shown
// window. With 2 MB pages a start takes a few dozen faults instead of thousands.
extern "C" {
__attribute__((visibility("default"))) const char* malloc_conf = "thp:always,metadata_thp:always";
}
