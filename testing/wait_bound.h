// The tests' time scale, shared by every deliverable's tests. A test waits for events and conditions, never for
// a time: each wait ends as soon as its condition holds, and gives up only after this bound. A passing test
// therefore never waits it out, and the bound is set for the slowest machine the tests run on: the sanitizer
// build on a machine whose cores other work keeps busy at three times their number, where one step of a test
// (opening the epoch store, say) can take tens of seconds. Every wait helper takes its default from here; a wait
// that needs more says why beside it.
#pragma once

namespace dravo_test {

inline constexpr int kWaitMs = 60000;

}  // namespace dravo_test
