// The C library's allocator, left to itself, raises the size from which a block gets a mapping of its own to
// the largest such block freed so far (up to 32 MiB), and the free top a heap keeps before giving it back to
// twice that. In a long stream the program frees large buffers again and again (the receive ring's chunks,
// the packet table's row arrays, read-back lists): once one has raised the threshold, every later buffer of
// that size is carved from the threads' heaps, where a few long-lived blocks among the freed ones keep whole
// stretches resident, and the process grows minute by minute while what it uses stays flat.
#pragma once

namespace dv {

// Keeps the allocator's starting thresholds for the whole run: large blocks are mapped on their own and
// unmapped as they are freed, and a heap's free top goes back to the system early. Called first in main(),
// before any thread starts.
void fixHeapThresholds();

}  // namespace dv
