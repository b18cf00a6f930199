#pragma once
// Allocations made while a block renders. The host marks its audio thread for
// the length of each process call; a test program that replaces operator new
// and operator delete (and exports them, so that a module loaded with dlopen
// binds to them: ENABLE_EXPORTS) calls NoteAllocation from its operator new,
// and the count then says whether the plug-in allocated on the audio thread.

namespace tolv::hote {

// True on the host's audio thread while it runs process.
bool EnTraitement();
// Called by the host around process.
void MarqueTraitement(bool oui);

// For a replaced operator new: counts the allocation when EnTraitement().
void NoteAllocation();
long AllocationsEnTraitement();

}  // namespace tolv::hote
