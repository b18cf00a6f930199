// Display updates from the plug-in side: values fanned out by tag, panel
// switches that follow the keyboard and oscillator modes, the alert bubble
// and the sequencer curves. Nothing happens while the editor is closed.

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AffichageCourbe.h"
#include "gui/Choix.h"
#include "gui/PopUp.h"

namespace tolv {

using namespace ui;

namespace {
// The modulation-slot menus carry engine ids; no control of this editor
// shows them.
bool estMenuModulation(int t) {
  // The ids form four runs: 128 to 131, 352 to 353, 357 to 361 and 375 to 382. The gap matters:
  // 354 to 356 do not match, so values for those tags still reach the widgets.
  return t == 128 || t == 130 || t == 375 || t == 377 || t == 379 || t == 381 || t == 129 || t == 131 ||
         t == 352 || t == 353 || (t >= 357 && t <= 361) || t == 376 || t == 378 || t == 380 || t == 382;
}
}  // namespace

void SyntheVornEdit::MiseAjourComposantGraphique(int tag, float valeur) {
  // Modulation tags are dropped here, before the widget lookup, so a push for tag 130 ends on this
  // line while one for 354 goes on.
  if (!frame_ || !interfaceGUI_ || estMenuModulation(tag)) return;
  // Each widget redraws itself when what it shows changes (the sequencer
  // zoom panel's widgets 518..528 too), so a push that changes nothing
  // redraws nothing.
  interfaceGUI_->MiseAjourComposantGraphique(tag, valeur);
}

void SyntheVornEdit::ChangementTypeComposant(int tag, int type) {
  // A type change for tag 451 is silently ignored, whatever the type.
  if (editeurOuvert_ && tag != 451) interfaceGUI_->ChangementTypeComposantGraphique(tag, type);
}

void SyntheVornEdit::AddRemoveComposant(int tag, int montre) {
  if (frame_ && interfaceGUI_) interfaceGUI_->AddRemoveComposant(tag, montre);
}

void SyntheVornEdit::MiseAJourClavier(int tag, int note, int etat) {
  if (interfaceGUI_) interfaceGUI_->MiseAJourClavier(tag, note, etat);
}

int SyntheVornEdit::GetIndexVST(int x, int y) {
  // A closed editor gives -1, so callers must test for it before using the result as an index.
  return frame_ && editeurOuvert_ && interfaceGUI_ ? interfaceGUI_->GetIndexVST(x, y) : -1;
}

int SyntheVornEdit::GetViewIndexVST(CView* vue, int x, int y) {
  return vue && frame_ && editeurOuvert_ && interfaceGUI_ ? interfaceGUI_->GetViewIndexVST(vue, x, y) : -1;
}

void SyntheVornEdit::MiseAJourKeyb(float valeur, int) {
  if (!editeurOuvert_) return;
  SelectionAffichageKeyb(valeur, 0);
  frame_->setDirty();
}

// The two panels are alternatives: one is hidden before the other is shown, so both are not up
// together. The threshold belongs to the sequencer side: 0.49 shows the keyboard, 0.5 the
// sequencer zoom.
void SyntheVornEdit::SelectionAffichageKeyb(float valeur, int) {
  if (!frame_) return;
  if (valeur < 0.5f) {
    CachePanneau(kSeqZoom);
    MontrePanneau(kClavier);
  } else {
    CachePanneau(kClavier);
    MontrePanneau(kSeqZoom);
  }
  frame_->setDirty();
}

void SyntheVornEdit::OpenCloseFenetreMIDI(int ouvre, int index) {
  if (!frame_) return;
  // The index is stored on closing too, even when the panel was not up.
  indexMidiEdite_ = index;
  if (ouvre) {
    // Opened to learn a control's parameter: the face names that parameter,
    // and every field shows its controllers and the maps' channels, not those
    // of the parameter shown before.
    MontreParametreMidi(index);
    panneaux_[kMidi].drapeau = 1;
    MontreModal(kMidi);
    if (interfaceEffet_) {
      RafraichitMidi(false);
      for (int t : {507, 511}) MiseAjourComposantGraphique(t, interfaceEffet_->getParameter(t));
    }
  } else if (panneaux_[kMidi].montre) {
    panneaux_[kMidi].drapeau = 0;
    CacheModal(kMidi);
  }
}

// A nonzero flag shows kSolo1 and a zero flag kSolo2, with the other one hidden first.
// MiseAjourModeSplitDouble relies on this to pick the solo panel in mode 1.
void SyntheVornEdit::MiseAjourPositionSolo(int drapeau) {
  if (!frame_) return;
  CachePanneau(drapeau ? kSolo2 : kSolo1);
  MontrePanneau(drapeau ? kSolo1 : kSolo2);
  frame_->setDirty();
}

void SyntheVornEdit::MiseAjourProgBack(int drapeau) {
  if (!editeurOuvert_) return;
  stPanneau& p = panneaux_[kProg];
  if (p.container) {
    p.container->setBackground(bitmap(drapeau ? 428 : 427));
    p.container->invalid();
  }
  frame_->setDirty();
}

// Mode 2 shows the split fader and hides both solo panels, mode 1 hides the fader and lets solo
// choose between them, and mode 0 hides all five panels. Any other mode leaves the panels alone.
// The solo argument counts in mode 1 alone.
void SyntheVornEdit::MiseAjourModeSplitDouble(int mode, int solo) {
  if (!editeurOuvert_) return;
  if (mode == 2) {
    MontrePanneau(kFaderSplit);
    CachePanneau(kSolo1);
    CachePanneau(kSolo2);
    MontrePanneau(kBalance);
    MontrePanneau(kBang);
  } else if (mode == 1) {
    CachePanneau(kFaderSplit);
    MontrePanneau(kBalance);
    MontrePanneau(kBang);
    MiseAjourPositionSolo(solo);
  } else if (mode == 0) {
    for (Panneau p : {kFaderSplit, kBalance, kBang, kSolo1, kSolo2}) CachePanneau(p);
  }
  frame_->setDirty();
}

void SyntheVornEdit::MiseAjourModePWM(int lequel, int etat) {
  if (!editeurOuvert_) return;
  if (fenetreOuverte_) {
    // Held until the dialog closes (MajFenetreOuverte).
    if (etat == 0 || etat == 1) pwmEnAttente_[lequel ? 1 : 0] = etat;
    return;
  }
  Panneau p = lequel ? kPwm2 : kPwm1;
  if (etat == 1)
    MontrePanneau(p);
  else if (etat == 0)
    CachePanneau(p);
  frame_->setDirty();
}

void SyntheVornEdit::MiseAjourMenuPolyUpperLower(int clavier, int mode) {
  // Calls for keyboard 1 leave the menu unchanged. The bound on mode keeps 4 - mode between 0 and
  // 4: mode 0 enables all four entries, mode 1 enables "5", "6" and "7", and mode 4 none.
  if (clavier == 1 || !editeurOuvert_ || !menuPolyphonie_ || mode < 0 || mode > 4) return;
  static const char* const kTextes[4] = {"5", "6", "7", "8"};
  // Mode m leaves the first 4 - m of the entries "5" to "8" enabled.
  for (int i = 0; i < 4; ++i) menuPolyphonie_->setEntry(5 + i, kTextes[i], i < 4 - mode ? 1 : 0);
}

void SyntheVornEdit::AfficheAlerte(int drapeau) {
  if (!editeurOuvert_ || !popUpAlerte_) return;
  if (drapeau) {
    // Runs on every request, so an alert already on screen is set again without being added to the
    // frame a second time.
    popUpAlerte_->SetIndexParametre(574, 0, nullptr);
    if (!alerteMontree_) {
      popUpAlerte_->SetPosition(500, 100);
      popUpAlerte_->SelectTaille();
      frame_->addView(popUpAlerte_);
      alerteMontree_ = 1;
      popUpAlerte_->invalid();
    }
    frame_->setDirty();
  } else if (alerteMontree_) {
    // Passing false keeps the frame from releasing the bubble, so popUpAlerte_ stays valid and the
    // same object can be added again for the next alert.
    frame_->removeView(popUpAlerte_, false);
    frame_->setDirty();
    alerteMontree_ = 0;
  }
}

void SyntheVornEdit::MiseAJourCourbeSequencer(int courbe, float* valeurs, int nombre) {
  // Curve values and the current step are held back while effaceToutesSequences_ is set; the
  // trigger update below does not test that flag.
  if (editeurOuvert_ && affichageCourbe_ && !effaceToutesSequences_)
    affichageCourbe_->MiseAJourCourbe(courbe, valeurs, nombre);
}

void SyntheVornEdit::MiseAJourTimeSlotSequencer(int pas) {
  if (editeurOuvert_ && affichageCourbe_ && !effaceToutesSequences_)
    affichageCourbe_->MiseAJourTimeSlotCourant(pas);
}

void SyntheVornEdit::MiseAJourTriggSequencer(int courbe, float* valeurs, int nombre) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->MiseAJourTrigg(courbe, valeurs, nombre);
}

// With the editor closed or no curve display, the call returns without touching valeurs, so the
// caller's buffer must already hold usable values. The trigger reading below behaves the same way.
void SyntheVornEdit::LectureCourbeSequencer(int courbe, float* valeurs, int nombre) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->ExtractionCourbe(courbe, valeurs, nombre);
}

void SyntheVornEdit::LectureTriggSequencer(int courbe, float* valeurs, int nombre) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->ExtractionTrigg(courbe, valeurs, nombre);
}

void SyntheVornEdit::MiseAJourTempsStep(int pas, float temps) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->SetTemps(pas, temps);
}

void SyntheVornEdit::SelectCourbe(int a, int b) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->SelectCourbe(a, b);
}

void SyntheVornEdit::SelectVelocite(int v) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->SelectVelocite(v);
}

void SyntheVornEdit::SelectZoomOctave(int a, float b) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->SelectZoomOctave(a, b);
}

void SyntheVornEdit::SelectEditSequencer(int e) {
  if (editeurOuvert_ && affichageCourbe_) affichageCourbe_->SelectEdit(e);
}

// The value is ignored and no panel is opened; the call just asks for a redraw of the frame.
void SyntheVornEdit::OuvrirPannelAideContext(float) {
  if (frame_) frame_->setDirty();
}

}  // namespace tolv
