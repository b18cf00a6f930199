#pragma once
// The listings of folders this test program makes, made visible to the tests
// of what a write or a take of a folder's lock reads: this program's own
// versions of the C library calls that open a folder to list it and read its
// entries count each call.

namespace tolv::banc {

// The folders this process opened to list them (opendir, fdopendir) and the
// entries it read from them (readdir), counted by every thread from the
// program's start: a test compares the counts taken before and after what it
// looks at, while no other thread of it lists a folder.
struct Listages {
  long dossiers = 0;
  long entrees = 0;
};
Listages ListagesFaits();

}  // namespace tolv::banc
