#pragma once
// The steps a writer takes on the disk, made visible to the tests of writers
// that die or are overtaken in the middle of a write. This test program's own
// versions of the C library calls that change a folder (a file created,
// renamed, linked or removed, a file synced) count each call and, at the
// chosen one, run the test's action just before it: a kill, as a host that
// crashes there, or another instance's file landing there.

#include <functional>

namespace tolv::banc {

// Runs `action` just before the `etape`-th step from now (0: the next one),
// once; an empty action, or a negative step, runs nothing. Steps are counted
// in the calling process (a forked child counts its own).
void AvantEtape(int etape, std::function<void()> action);
// Kills this process (SIGKILL) just before its `etape`-th step from now.
void TueAvantEtape(int etape);

}  // namespace tolv::banc
