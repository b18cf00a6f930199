#pragma once
// What the fuzz harnesses share: a reader of the fuzzer's bytes, a temporary
// user folder (XDG_DATA_HOME, set before any core starts), files written from
// the bytes, the module linked into the harness and driven through the test
// host as a DAW drives it, and cores with their preset libraries over
// temporary folders.
//
// Every harness is a libFuzzer program (LLVMFuzzerTestOneInput) built with
// AddressSanitizer and UndefinedBehaviorSanitizer; a property a harness checks
// beyond them ends the run with Echec.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/ObjetsHote.h"

namespace tolv::fuzz {

// Takes values off the front of the fuzzer's bytes; past the end, zeros.
class CLecteur {
 public:
  CLecteur(const uint8_t* octets, size_t taille) : octets_(octets), taille_(taille) {}
  bool Reste() const { return position_ < taille_; }
  size_t Restant() const { return taille_ - position_; }
  template <typename T>
  T Lit() {
    T v{};
    const size_t n = sizeof(T) < Restant() ? sizeof(T) : Restant();
    if (n > 0) std::memcpy(&v, octets_ + position_, n);
    position_ += n;
    return v;
  }
  uint8_t Octet() { return Lit<uint8_t>(); }
  // The next `n` bytes (fewer at the end).
  std::vector<uint8_t> Octets(size_t n) {
    if (n > Restant()) n = Restant();
    std::vector<uint8_t> v(octets_ + position_, octets_ + position_ + n);
    position_ += n;
    return v;
  }
  std::vector<uint8_t> Tout() { return Octets(Restant()); }

 private:
  const uint8_t* octets_;
  size_t taille_;
  size_t position_ = 0;
};

// Reports a broken property with the harness's message and aborts (a finding).
[[noreturn]] void Echec(const char* message);

// The temporary folder standing for the user's data folder, made at the first
// call (and set as XDG_DATA_HOME), with a trailing '/'.
const std::string& DossierTemporaire();
void EcritFichier(const std::string& chemin, const uint8_t* octets, size_t taille);
void EcritFichier(const std::string& chemin, const std::vector<uint8_t>& octets);

// The instrument's module, linked into the harness, entered once.
hote::CModuleVst3& Module();

// One instance (processor and controller connected through relays), prepared
// at 48 kHz with blocks of at most kBlocMax samples; every process call runs
// on the calling thread, so a run is reproducible.
class CInstance {
 public:
  static constexpr int32_t kBlocMax = 512;
  CInstance();
  hote::CInstanceVst3& operator*() { return *instance_; }
  hote::CInstanceVst3* operator->() { return instance_.get(); }
  // Renders `n` samples with a chord held (released at the end), and checks
  // that every sample is finite.
  void Joue(int32_t n);
  // Back to the program and transport the instance was created with (the
  // engine goes on: voices an input left held still sound).
  void Reinitialise();

 private:
  hote::CApplicationHote hote_;
  std::unique_ptr<hote::CInstanceVst3> instance_;
  std::vector<uint8_t> etatInitial_;
};

// Finite samples in the last block of `n`.
bool SortieFinie(hote::CInstanceVst3& i, int32_t n);

// A core without engine whose three preset libraries use the folders under
// `dossier` (Factory/ and User/, with Sequencer/ and Layer/ in each), created
// and scanned.
std::unique_ptr<CSyntheVorn> CoeurAvecBibliotheques(const std::string& dossier);

}  // namespace tolv::fuzz

namespace tolv::fuzz {

// A message made from the bytes, for one of `ids` (an id selector past the
// list gives an id nobody knows): [id selector][kind][payload], kinds
//   0 integer (8 bytes), 1 binary block (16-bit length, then its bytes),
//   2 binary block of the record size the id carries (`tailles`, zero padded),
//   3 text (8-bit length, then its bytes, closed by a NUL as the writers send it),
//   4 float (8 bytes), 5 UTF-16 string (8-bit length in code units), 6 no attribute.
// One reference for the caller.
struct stIdMessage {
  const char* id;
  uint32_t taille;  // the record it carries, 0 for none
};
Steinberg::Vst::IMessage* Message(CLecteur& lecteur, hote::CInstanceVst3& instance, const stIdMessage* ids,
                                  int nombre);
// Kinds of the encoding above, for the seed writer.
enum eGenreMessage : uint8_t { kEntier, kBloc, kRecord, kTexte, kReel, kChaine, kSansAttribut, kNbrGenres };

}  // namespace tolv::fuzz
