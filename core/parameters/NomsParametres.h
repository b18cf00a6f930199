#pragma once
// Name table of the parameter indices: a long display name (editor, MIDI map
// file, texts that name a parameter) and a short host name.

namespace tolv {

constexpr int kNbrNomsParametres = 416;  // indices 0..415 can have a name

struct NomParametre {
  const char* nom;       // long name, "" when none
  const char* nomCourt;  // short name, "none" when none
};

// The names of an index; ("", "none") outside 0..415 and for unnamed indices.
const NomParametre& NomDe(int index);

}  // namespace tolv
