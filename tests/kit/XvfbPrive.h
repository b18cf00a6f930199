#pragma once
// A private X server (Xvfb) for the tests of a program: started on the first
// call, on a free display number the server picks itself, and stopped by its
// own pid when the program ends (or by the kernel when the program dies
// without ending). Tests skip when Xvfb is not installed.

#include <string>

namespace tolv::test {

// The display (":N") of the running private server; empty when none could start.
const std::string& XvfbPrive();

}  // namespace tolv::test
