// The idle pass (every 50 ms from the view's run-loop timer, and once after
// every control action) and the value bubble.

#include <string>

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/PopUp.h"
#include "gui/toolkit/FileSelector.h"
#include "presets/EchecsEcriture.h"

namespace tolv {

using namespace ui;

namespace {
// The bubble's placement beside the mouse, in frame pixels at every size.
constexpr int kBordDroit = 489;
constexpr int kBordHaut = 45;
constexpr int kEcart = 15;
// Passes with the same tag under the mouse before the bubble shows.
constexpr int kPassesSurvol = 5;
}  // namespace

void SyntheVornEdit::idle() {
  if (!editeurOuvert_ || !interfaceEffet_ || profondeurPasse_) return;
  // A push of the plug-in that makes a widget report a change runs the
  // dispatch, whose own pass then stops here: the recursion ends at depth 1.
  ++profondeurPasse_;
  CSyntheVornInterface* ie = interfaceEffet_;
  // Outside the window (or the window hidden) the pointer hovers nothing.
  CPoint souris;
  const bool dedans = frame_ && frame_->getCurrentMouseLocation(souris);
  int x = static_cast<int>(souris.x), y = static_cast<int>(souris.y);
  if (survolSuspendu_ && (!dedans || souris != pointFinEdition_)) survolSuspendu_ = 0;
  int avecNom = ie->getParameter(234) > 0.5f ? 1 : 0;

  ie->callEffectIdleFunction();
  if (!editeurOuvert_ || !frame_) {
    --profondeurPasse_;
    return;
  }

  // The answer of a file dialog.
  if (dialogue_ && dialogue_->estTermine()) {
    CNewFileSelector* s = dialogue_;
    dialogue_ = nullptr;
    char chemin[sizeof nouveauNom_ + 1] = {};
    int resultat = -1;
    if (s->getNumSelectedFiles() >= 1) {
      const char* c = s->getSelectedFile(s->getNumSelectedFiles() - 1);
      size_t n = std::char_traits<char>::length(c);
      if (n < sizeof chemin) {
        std::char_traits<char>::copy(chemin, c, n + 1);
        resultat = 1;
      }
    }
    s->retire();
    s->forget();
    ReponseDialogue(resultat, chemin);
  }

  if (fenetreOuverte_ || fenetrePresetOuverte_) {
    // Over the browser's panel its own controls have the hover rule (its tab
    // switches show the bubble); dialog panels have none.
    origineVueX_ = origineVueY_ = 0;
    int t = -1;
    const stPanneau& vue = panneaux_[kViewPreset];
    if (dedans && fenetrePresetOuverte_ && vue.container &&
        vue.container->getViewSize().pointInside(souris)) {
      origineVueX_ = vue.gauche;
      origineVueY_ = vue.haut;
      CView* v = frame_->getViewAt(souris, true);
      t = v ? GetViewIndexVST(v, x, y) : -1;
    }
    if (t != -1) {
      RegleSurvol(t, avecNom);
    } else {
      if (popUpMontre_) SetPositionPopUp(-1, avecNom);
      tagPopUp_ = -1;
    }
    // A changed list or selection in the browser: the tag fields start again.
    if (viewPreset_ && viewPreset_->listeModifiee()) {
      viewPreset_->ClearListeModifiee();
      for (char* texte : champEdite_) texte[0] = 0;
      favoriEdite_ = 0;
      UpdateMenuField(viewPreset_->typePreset());
    }
    // A click on a preset the library no longer holds selected nothing: said under the lists.
    if (viewPreset_ && viewPreset_->Listes().PresetDisparu()) {
      viewPreset_->Listes().ClearPresetDisparu();
      DitVue(TexteEchecEcriture(ElementAbsent(viewPreset_->typePreset())));
    }
    const stPanneau& midi = panneaux_[kMidi];
    if (midi.montre && midi.container) {
      origineVueX_ = midi.gauche;
      origineVueY_ = midi.haut;
      if (dedans && GetIndexVST(x - origineVueX_, y - origineVueY_) == 503) {
        if (!menuMidiSurvole_) ChangementTypeComposant(503, 0);
        menuMidiSurvole_ = 1;
      } else if (menuMidiSurvole_) {
        menuMidiSurvole_ = 0;
        ChangementTypeComposant(503, 1);
      }
    }
  } else {
    origineVueX_ = origineVueY_ = 0;
    int survol = -1;
    if (editionEnCours_) {
      if (tagPopUp_ < 0) {
        // The plug-in's edited index counts only while it names the control
        // under edit: after a menu pick it still names the last knob touched.
        int t = ie->RetourneIndexEnCours();
        if (t != tagEdition_) t = -1;
        if (IsIndexPopup(t)) {
          tagPopUp_ = t;
          if (ie->getParameter(232) > 0.5f && ie->getParameter(233) > 0.5f) SetPositionPopUp(t, avecNom);
        }
      }
      if (popUpMontre_)
        SetPositionPopUp(tagPopUp_, avecNom);
      else if (IsIndexPopup(tagPopUp_) && ie->getParameter(232) > 0.5f)
        SetPositionPopUp(tagPopUp_, avecNom);
    } else {
      CView* vue = dedans ? frame_->getViewAt(souris, true) : nullptr;
      int t = vue ? GetViewIndexVST(vue, x, y) : -1;
      if (survolSuspendu_) t = -1;  // at rest where an edit ended: no hover yet
      if (t >= 0) {
        survol = t;
        RegleSurvol(t, avecNom);
      } else {
        compteurSurvol_ = 0;
        if (popUpMontre_) SetPositionPopUp(-1, avecNom);
        tagPopUp_ = -1;
      }
    }
    if (survol == 386) {
      if (!menuSequencerSurvole_) ChangementTypeComposant(386, 1);
      menuSequencerSurvole_ = 1;
    } else if (menuSequencerSurvole_) {
      menuSequencerSurvole_ = 0;
      ChangementTypeComposant(386, 0);
    }
  }

  // Deferred rebuilds.
  if (reconstruireMenuGroupe_) ConstructionMenuGroupe2();
  if (reconstruireMenuLookForPatch_) {
    reconstruireMenuLookForPatch_ = 0;
    ConstructionMenuLookForPatch();
  }
  if (reconstruireMenuSequencer_) {
    reconstruireMenuSequencer_ = 0;
    ConstructionMenuPresetsSequencer();
  }
  --profondeurPasse_;
}

void SyntheVornEdit::RegleSurvol(int t, int avecNom) {
  if (t != tagPopUp_) {
    compteurSurvol_ = 0;
    if (popUpMontre_) SetPositionPopUp(-1, avecNom);
  }
  int c = compteurSurvol_++;
  if (c < kPassesSurvol) {
    tagPopUp_ = t;
    return;
  }
  CSyntheVornInterface* ie = interfaceEffet_;
  if (IsIndexPopup(t) && ie->getParameter(232) > 0.5f && ie->getParameter(233) > 0.5f) {
    SetPositionPopUp(t, avecNom);
    tagPopUp_ = t;
  } else {
    tagPopUp_ = -1;
  }
}

void SyntheVornEdit::SetPositionPopUp(int tag, int avecNom, int) {
  if (!editeurOuvert_ || !frame_ || !popUpValeur_) return;
  if (tag < 0) {
    if (popUpMontre_ && popUpValeur_->isAttached()) {
      CRect r = popUpValeur_->getViewSize();
      frame_->removeView(popUpValeur_, false);
      frame_->invalidRectEnfant(r);
    }
    popUpMontre_ = 0;
    return;
  }
  popUpValeur_->SetIndexParametre(tag, avecNom, nullptr);
  if (!popUpMontre_) {
    CPoint souris;
    frame_->getCurrentMouseLocation(souris);
    int mx = static_cast<int>(souris.x), my = static_cast<int>(souris.y);
    popUpValeur_->SetPosition(0, 0);
    popUpValeur_->SelectTaille();
    int w = static_cast<int>(popUpValeur_->getWidth()), h = static_cast<int>(popUpValeur_->getHeight());
    popUpX_ = mx + w + kEcart <= kBordDroit ? mx + kEcart : mx - w - kEcart;
    popUpY_ = my - h >= kBordHaut ? my - h - kEcart : my + h + kEcart;
    // Always whole inside the window: the other side of the mouse first, then
    // pushed in from the edge it would cross.
    const int largeur = static_cast<int>(frame_->getWidth()), hauteur = static_cast<int>(frame_->getHeight());
    if (popUpX_ < 0) popUpX_ = mx + kEcart;
    if (popUpX_ + w > largeur) popUpX_ = largeur - w;
    if (popUpX_ < 0) popUpX_ = 0;
    if (popUpY_ + h > hauteur) popUpY_ = my - h - kEcart;
    if (popUpY_ < 0) popUpY_ = 0;
    popUpValeur_->SetPosition(popUpX_, popUpY_);
    popUpValeur_->SelectTaille();
    frame_->addView(popUpValeur_);
    popUpMontre_ = 1;
  }
  popUpValeur_->invalid();
}

}  // namespace tolv
