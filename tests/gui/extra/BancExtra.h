#pragma once
// The bench of the further widgets: the shared widget bench with a factory
// whose descriptors of the further kinds the test lists, the array-keeping
// plug-in stand-in, and images of plain colours.

#include <memory>
#include <vector>

#include "tests/gui/Banc.h"
#include "tests/kit/InterfaceMatriceFactice.h"

namespace tolv {

class CFabriqueExtraTest : public CFabriqueTest {
 public:
  using CFabriqueTest::CFabriqueTest;
  std::vector<CTypeVuMetre> vuMetres;
  std::vector<CTypeVuMetreMulti> vuMetresMulti;
  std::vector<CTypeVuMetreAiguille> aiguilles;
  std::vector<CTypeAffichageNivComp> nivComps;
  std::vector<CTypeLed> leds;
  std::vector<CTypeAnimation> animations;
  std::vector<CTypeBoutonText> boutonsText;
  std::vector<CTypeBoutonRotatifDouble> boutonsDoubles;
  std::vector<CTypeClavier> claviers;
  std::vector<CTypeMatriceSwitch> matrices;
  std::vector<CTypeMatriceSwitchNouvelle> matricesNouvelles;
  std::vector<CTypeAffichageGrid> grilles;
  std::vector<CTypeAffichageStepSeq> stepSeqs;
  std::vector<CTypeAffichageDisplay> displays;

  template <class T>
  static T* dans(std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[i] : nullptr;
  }
  CTypeVuMetre* GetTypeVuMetre(int i) override { return dans(vuMetres, i); }
  CTypeVuMetreMulti* GetTypeVuMetreMulti(int i) override { return dans(vuMetresMulti, i); }
  CTypeVuMetreAiguille* GetTypeVuMetreAiguille(int i) override { return dans(aiguilles, i); }
  CTypeAffichageNivComp* GetTypeAffichageNivComp(int i) override { return dans(nivComps, i); }
  CTypeLed* GetTypeLed(int i) override { return dans(leds, i); }
  CTypeAnimation* GetTypeAnimation(int i) override { return dans(animations, i); }
  CTypeBoutonText* GetTypeBoutonText(int i) override { return dans(boutonsText, i); }
  CTypeBoutonRotatifDouble* GetTypeBoutonRotatifDouble(int i) override { return dans(boutonsDoubles, i); }
  CTypeClavier* GetTypeClavier(int i) override { return dans(claviers, i); }
  CTypeMatriceSwitch* GetTypeMatriceSwitch(int i) override { return dans(matrices, i); }
  CTypeMatriceSwitchNouvelle* GetTypeMatriceSwitchNouvelle(int i) override {
    return dans(matricesNouvelles, i);
  }
  CTypeAffichageGrid* GetTypeAffichageGrid(int i) override { return dans(grilles, i); }
  CTypeAffichageStepSeq* GetTypeAffichageStepSeq(int i) override { return dans(stepSeqs, i); }
  CTypeAffichageDisplay* GetTypeDisplay(int i) override { return dans(displays, i); }
};

// An opaque image of one colour, w x h pixels.
ui::CBitmap* Uni(int w, int h, ui::CColor c);
// An opaque image whose columns below `coupure` take colour a, the others b.
ui::CBitmap* DeuxTons(int w, int h, int coupure, ui::CColor a, ui::CColor b);
// The frame colour of Bande: frame k is (10 * k, 100, 200).
inline ui::CColor CouleurImage(int k) {
  return ui::CColor{static_cast<uint8_t>(10 * k % 256), 100, 200, 255};
}

struct BancExtra : Banc {
  CInterfaceMatriceFactice matrice{&fonctions};
  CFabriqueExtraTest* fx;
  explicit BancExtra(int largeur = 800, int hauteur = 600) : Banc(largeur, hauteur) {
    auto f = std::make_unique<CFabriqueExtraTest>(frame);
    fx = f.get();
    fabrique = std::move(f);
    fabrique->setInterfaceEffetVst(&matrice);
  }
  // Whether the frame's invalid region is empty (what was asked to redraw since the last render).
  bool rienAInvalider() const { return frame->getZoneInvalide().isEmpty(); }
  // Redraws what was invalidated and clears both journals.
  void efface() {
    ui::COffscreenContext* c = ui::COffscreenContext::create(frame->getWidth(), frame->getHeight());
    frame->dessineZoneInvalide(*c);
    delete c;
    fonctions.journal.clear();
    ecouteur.journal.clear();
  }
};

}  // namespace tolv
