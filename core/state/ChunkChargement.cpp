// Loading a state block from the host: version and byte order, the checked
// copy (state/ChunkCopie.cpp), the factory fall-back and the refresh that follows.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

int CSyntheVorn::CopieChunk(int conteneur, int majeur, ZoneChunk_2_0* dst, const void* src, int taille) {
  if (conteneur != 1 || majeur != 1) return -10000;
  // A block shorter than the layout its version selects is refused before anything is read from it.
  int attendue = layoutCourant_ ? GetSizeChunk() : kTailleZoneChunk_1_0;
  if (taille < attendue) return kBlocTropCourt;
  const unsigned char* octets = static_cast<const unsigned char*>(src);
  return layoutCourant_ ? Copie1N_1N(dst, octets) : Copie1_1N(dst, octets);
}

int CSyntheVorn::LitEtat(ZoneChunk_2_0* dst, const void* donnees, int taille) {
  if (donnees == nullptr || taille < 4) return kBlocTropCourt;
  float x;
  memcpy(&x, donnees, 4);
  // The version decides the layout: 1.00 up to 1.02 (excluded) the older one, 1.02 up to 2 this one.
  auto essaie = [&](float version) {
    float v = static_cast<float>(static_cast<double>(version) + 1e-6);
    layoutCourant_ = static_cast<double>(v) >= 1.02;
    return CopieChunk(1, EntierSature(v), dst, donnees, taille);
  };
  inverseOctets_ = 0;
  int resultat = essaie(x);
  if (resultat == -10000) {
    inverseOctets_ = 1;
    resultat = essaie(EndianSwapFloat(x));
  }
  return resultat;
}

int CSyntheVorn::setChunk(const void* donnees, int taille, bool) {
  chargementEnCours_ = 1;
  if (donnees == nullptr || taille < 4) return 1;
  if (moteur_ != nullptr) moteur_->TraitementNoteMidi(-1, 0, 0, -1);  // all notes off
  const int resultat = LitEtat(zone_.get(), donnees, taille);
  if (resultat == kBlocTropCourt) return 1;
  if (resultat <= 0) {
    // Unknown version or a value out of range: the factory state, with the first preset.
    InitTotalePresetDefault(1);
    SetPtrZoneChunk(0.0f);
    MiseAJourIndexCourant();
    LecturePreset(0);
  }

  numeroProgramme_ = 1;  // a later setProgram(0) counts as a change
  lien_ = LitFlottant(ProgrammeCourant(), kPosModeLien) > 0.5f;
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
  if (demarrage_) return 0;

  SetPtrZoneChunk(zone_->selecteurAB);
  MajNomChunk();
  itemsClasses_ = 0;
  RechercheNumeroEnCours(ClasseItemsEtat() ? 1 : 0);
  MiseAJourIndexCourant();
  attenteReprogrammation_.store(1, std::memory_order_release);
  ReprogrammationSynchrone();
  CreationCommentaireLigne(&ProgrammeCourant());
  // Settings kept outside the programs take effect again.
  for (int i = 222; i <= 243; ++i) setParameter(i, getParameter(i));
  if (!chargeSousFondu_) fonduProgramme_.Arrete();  // a load under the fade goes on to its fade-in
  zone_->version = 1.02f;
  chargementEnCours_ = 0;
  return 0;
}

}  // namespace tolv
