#pragma once
// The engine's 16 voices, each with a mark set by every access that may change
// it, and what the engine keeps of a voice found at rest.
//
// A voice at rest (CSem::AuRepos) skips its frame. Whether it is at rest depends
// on its own state, which only calls on it change, and on the sums of a few
// trigger lists, which change with their sources every frame. Once a voice is
// found at rest, the engine keeps the sources of those lists and, until the
// voice is marked or runs, checks only their sums (in the same order, so with
// the same bits) instead of reading the whole voice again.
//
// Every access that may change a voice goes through the non-const operator[],
// the range loop or the keyboards' link (LienVoix) and marks it; the rendering
// path reads through Lit, which marks nothing. A voice handed out for direct
// access (Expose, for tests and tools) leaves the shortcut off for good.

#include <cstdint>

#include "dsp/sources/Enveloppe.h"
#include "engine/Sem.h"
#include "engine/keyboard/LienVoix.h"

namespace tolv {

class CVoixMarquees {
 public:
  static constexpr int kVoix = 16;

  CSem& operator[](int v) {
    marquee_[v] = 1;
    return voix_[v];
  }
  const CSem& operator[](int v) const { return voix_[v]; }
  CSem* begin() {
    for (int32_t& m : marquee_) m = 1;
    return voix_;
  }
  CSem* end() { return voix_ + kVoix; }
  const CSem* begin() const { return voix_; }
  const CSem* end() const { return voix_ + kVoix; }
  const CSem* Donnees() const { return voix_; }

  // The rendering path's access: reads, or the frame of a voice that runs.
  CSem& Lit(int v) { return voix_[v]; }
  // Direct access from outside the engine: the shortcut goes off for good.
  CSem& Expose(int v) {
    expose_ = 1;
    return voix_[v];
  }

  // The keyboards reach the voices through a link that marks them.
  stLienVoix Lien() {
    stLienVoix lien;
    lien.voix = this;
    lien.activitePermanente = [](void* tableau, int v, int on) {
      (*static_cast<CVoixMarquees*>(tableau))[v].ActivitePermanente(on);
    };
    return lien;
  }

  // CSem::AuRepos of voice v, with what is kept of it between frames.
  bool AuRepos(int v) {
    stRepos& r = repos_[v];
    if (marquee_[v] | expose_) {
      marquee_[v] = 0;
      r.connu = 0;
    }
    if (!r.connu) {
      if (!Releve(v)) return false;
    }
    for (int g = 0; g < r.groupes; ++g) {
      float somme = 0.0f;  // as stListeEntrees::SommeTrigg
      for (int j = r.debut[g]; j < r.debut[g + 1]; ++j) somme += r.sources[j]->Premier();
      if (somme > CEnveloppe::SeuilDeclencheurs()) return false;
    }
    return true;
  }
  // Voice v runs its frame: what was kept of it no longer holds.
  void Oublie(int v) { repos_[v].connu = 0; }

 private:
  static constexpr int kGroupesMax = 3 * CSem::kEnveloppes;
  static constexpr int kSourcesMax = 16;
  struct stRepos {
    int32_t connu = 0;  // the state part holds and the lists below are the voice's
    int32_t groupes = 0;
    int32_t debut[kGroupesMax + 1] = {};
    const stEchangeAudio* sources[kSourcesMax] = {};
  };

  // Reads the state part of voice v and keeps its lists' sources; false when the
  // state alone keeps the voice from rest.
  bool Releve(int v) {
    stRepos& r = repos_[v];
    r.groupes = 0;
    r.debut[0] = 0;
    bool tient = true;
    const bool etat = voix_[v].AuReposEtat([&r, &tient](const auto& l) {
      const int debut = r.debut[r.groupes];
      if (r.groupes == kGroupesMax || debut + l.nombre > kSourcesMax) {
        tient = false;
        return;
      }
      for (int j = 0; j < l.nombre; ++j) r.sources[debut + j] = l.slot[j].source;
      r.debut[++r.groupes] = debut + l.nombre;
    });
    if (!etat) return false;
    if (tient) {
      r.connu = 1;
      return true;
    }
    r.groupes = 0;  // too many lists to keep: this frame's check is the whole one
    return voix_[v].AuRepos();
  }

  CSem voix_[kVoix];
  int32_t marquee_[kVoix] = {};
  int32_t expose_ = 0;
  stRepos repos_[kVoix];
};

}  // namespace tolv
