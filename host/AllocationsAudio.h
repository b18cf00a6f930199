#pragma once
// Allocations and file work made while a block renders. The host marks its
// audio thread for the length of each process call; a test program that
// replaces operator new and operator delete (and exports them, so that a
// module loaded with dlopen binds to them: ENABLE_EXPORTS) calls
// NoteAllocation from its operator new, and the count then says whether the
// plug-in allocated on the audio thread. A program that replaces the C
// library's file calls the same way (tests/kit/RemplaceFichiers.h) calls
// NoteFichier from each, and the counts say whether the plug-in opened, read,
// looked up or scanned a file there.

namespace tolv::hote {

// True on the host's audio thread while it runs process.
bool EnTraitement();
// Called by the host around process.
void MarqueTraitement(bool oui);

// For a replaced operator new: counts the allocation when EnTraitement().
void NoteAllocation();
long AllocationsEnTraitement();

// The kinds of file call a block must not make.
enum eAppelFichier { kOuvertureFichier, kLectureFichier, kEtatFichier, kParcoursDossier, kNbrAppelsFichier };
// For a replaced file call: counts it when EnTraitement().
void NoteFichier(eAppelFichier genre);
long FichiersEnTraitement(eAppelFichier genre);
// All kinds together.
long FichiersEnTraitement();

}  // namespace tolv::hote
