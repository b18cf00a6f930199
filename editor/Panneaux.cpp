// The panels: bitmap-backed containers built hidden at open and shown by
// adding them to the frame. Centred panels sit horizontally centred on the
// background at a fixed height; docked panels lie at fixed places of the main
// panel. Widgets inside sit at scaled positions relative to their panel (a
// few at fixed pixel positions), with the panel's place in the frame as their
// mouse offset unless it says otherwise.

#include "editor/LigneMessage.h"
#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AffichageCourbe.h"
#include "gui/BoutonLineaire.h"
#include "gui/Choix.h"
#include "gui/GestionBitMap.h"
#include "gui/Palette.h"
#include "presets/EchecsEcriture.h"

namespace tolv {

using namespace ui;

namespace {
constexpr int kBarre = 30;  // the toolbar strip, which the veil leaves clear

// The veil: a translucent dark sheet over the window below the toolbar strip,
// under the dialog panels; the mouse passes through it.
class CVoile : public CView {
 public:
  explicit CVoile(const CRect& r) : CView(r) { setMouseEnabled(false); }
  void draw(CDrawContext* context) override {
    context->setFillColor(palette::kVoile);
    context->drawRect(getViewSize(), kDrawFilled);
    setDirty(false);
  }
};

CViewContainer* nouveauContainer(CBitmap* b, int gauche, int haut) {
  auto* c = new CViewContainer(CRect(gauche, haut, gauche + b->getWidth(), haut + b->getHeight()));
  c->setBackground(b);
  return c;
}
}  // namespace

stPanneau& SyntheVornEdit::NouveauPanneauCentre(Panneau p, int numero, int haut) {
  CBitmap* b = bitmap(numero);
  stPanneau& s = panneaux_[p];
  double largeurFond = bitmapFond_->getWidth();
  s.gauche = static_cast<int>(largeurFond * 0.5 - (static_cast<int>(b->getWidth()) / 2));
  s.haut = haut;
  s.container = nouveauContainer(b, s.gauche, s.haut);
  s.montre = s.drapeau = 0;
  return s;
}

stPanneau& SyntheVornEdit::NouveauPanneauDocke(Panneau p, int numero, int X, int Y) {
  CBitmap* b = bitmap(numero);
  stPanneau& s = panneaux_[p];
  s.gauche = TX(X);
  s.haut = TY(Y) + 30;
  s.container = nouveauContainer(b, s.gauche, s.haut);
  s.montre = s.drapeau = 0;
  return s;
}

bool SyntheVornEdit::EstDialogue(Panneau p) {
  switch (p) {
    case kErreurFolder:
    case kSaisieInformation:
    case kViewPreset:
    case kVoicesArp:
    case kHelp:
    case kAbout:
    case kChoixNouveauPreset:
    case kEditNom:
    case kEditRename:
    case kConfirmationDeletePreset:
    case kConfirmationDeleteBank:
    case kConfirmationDeleteAllSeq:
    case kMidi:
    case kRelaunch:
    case kPbImport:
    case kSauveUsine:
    case kElementAbsent:
      return true;
    default:
      return false;
  }
}

bool SyntheVornEdit::DialogueMontre() const {
  for (int p = 0; p < kNombrePanneaux; ++p)
    if (EstDialogue(static_cast<Panneau>(p)) && panneaux_[p].montre) return true;
  return false;
}

void SyntheVornEdit::MontrePanneau(Panneau p) {
  stPanneau& s = panneaux_[p];
  if (!frame_ || !s.container || s.montre) return;
  if (EstDialogue(p)) {
    if (!voile_) voile_ = new CVoile(CRect(0, kBarre, largeurFenetre_, hauteurFenetre_));
    if (!voileMontre_) {  // under the first dialog panel, the later ones above it too
      frame_->addView(voile_);
      voileMontre_ = 1;
      voile_->invalid();
    }
  }
  frame_->addView(s.container);  // the frame holds our reference while it is shown
  s.montre = 1;
  s.container->invalid();
}

void SyntheVornEdit::CachePanneau(Panneau p) {
  stPanneau& s = panneaux_[p];
  if (!frame_ || !s.container || !s.montre) return;
  frame_->removeView(s.container, false);
  s.montre = 0;
  frame_->invalidRectEnfant(s.container->getViewSize());
  if (voileMontre_ && EstDialogue(p)) {
    if (!DialogueMontre()) {
      frame_->removeView(voile_, false);
      voileMontre_ = 0;
      frame_->invalidRectEnfant(voile_->getViewSize());
    }
  }
}

// Shown panels (and a shown veil) went with the frame's views; hidden ones
// are ours to release.
void SyntheVornEdit::LiberePanneaux() {
  for (stPanneau& s : panneaux_) {
    if (s.container && !s.montre) s.container->forget();
    s = stPanneau();
  }
  if (voile_ && !voileMontre_) voile_->forget();
  voile_ = nullptr;
  voileMontre_ = 0;
}

void SyntheVornEdit::ConstructionPanneaux() {
  ConstructionErreurFolder();
  ConstructionKeyb();
  ConstructionSeqZoom();
  NouveauPanneauDocke(kInfoPr, 410, 258, 459);
  ConstructionVoicesArpeggiator();
  ConstructionSaisieInformation();
  ConstructionPresetViewLimited();
  ConstructionHelp();
  ConstructionAbout();
  ConstructionChoixInitNouveauPreset();
  ConstructionEditNom();
  ConstructionEditRename();
  ConstructionConfirmation(kConfirmationDeletePreset, false);
  ConstructionConfirmation(kConfirmationDeleteBank, false);
  ConstructionConfirmation(kConfirmationDeleteAllSeq, true);
  ConstructionMIDI2();
  ConstructionPWM(kPwm1, 30, 60);
  ConstructionPWM(kPwm2, 117, 70);
  ConstructionFaderSplit();
  ConstructionSolo(kSolo1, 608);
  ConstructionSolo(kSolo2, 674);
  ConstructionBalance();
  ConstructionBang();
  ConstructionProg();
  ConstructionRelaunch();
  ConstructionPbImport();
  ConstructionSauveUsine();
  ConstructionElementAbsent();
}

// Told when the host kept its window at the present size: the new size
// comes at the next opening; Close (468) takes the panel away.
void SyntheVornEdit::ConstructionRelaunch() {
  stPanneau& p = NouveauPanneauCentre(kRelaunch, 8019, 70);
  interfaceGUI_->InitKick(TX(176), TY(96), 0, 468, 22, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionHelp() {
  stPanneau& p = NouveauPanneauCentre(kHelp, 8009, 100);
  interfaceGUI_->InitKick(30, 10, 0, 468, 2, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionVoicesArpeggiator() {
  stPanneau& p = NouveauPanneauCentre(kVoicesArp, 8013, 100);
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  if (CChoix* m = f->InitChoix(TX(285), TY(42), 156, 10, 0, nullptr, this, p.container)) {
    for (const char* t : {"1", "2", "3"}) m->AjoutMenu(t, 1);
    m->MiseAJourComposant(156, interfaceEffet_->getParameter(156));
  }
  if (CChoix* m = f->InitChoix(TX(249), TY(83), 157, 12, 0, nullptr, this, p.container)) {
    for (const char* t : {"Free", "Changed by Note", "Changed by Cycle"}) m->AjoutMenu(t, 1);
    m->MiseAJourComposant(157, interfaceEffet_->getParameter(157));
  }
  f->InitEditTexte(TX(249), TY(124), 158, 4, this, p.container);
  f->InitEditTexte(TX(22), TY(83), 159, 12, this, p.container);
  f->InitKick(TX(81), TY(21), 0, 468, 22, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionAbout() {
  stPanneau& p = NouveauPanneauCentre(kAbout, 8023, 100);
  interfaceGUI_->InitKick(30, 10, 0, 468, 2, p.gauche, p.haut, this, p.container);
  interfaceGUI_->InitAfficheTexte(TX(364), TY(74), 479, 7, this, p.container);
}

void SyntheVornEdit::ConstructionChoixInitNouveauPreset() {
  stPanneau& p = NouveauPanneauCentre(kChoixNouveauPreset, 8002, 100);
  interfaceGUI_->InitKick(96, 91, 0, 470, 3, p.gauche, p.haut, this, p.container);
  interfaceGUI_->InitKick(303, 91, 0, 469, 3, p.gauche, p.haut, this, p.container);
}

// The name entries: a text field, its OK, and under them two lines that say
// why a text was not taken (100 % pixels, inside the panel's margins).
CLigneMessage* SyntheVornEdit::NouvelleLigneSaisie(stPanneau& p) {
  const double d = diviseurBitmap_;
  auto* l = new CLigneMessage(CRect(8 / d, 46 / d, 276 / d, 86 / d), palette::kNiveauLabel, d);
  p.container->addView(l);
  return l;
}

void SyntheVornEdit::ConstructionEditNom() {
  stPanneau& p = NouveauPanneauCentre(kEditNom, 8003, TY(150) + 30);
  champSaisieNom_ = interfaceGUI_->InitEditTexte(TX(5), TY(4), 423, 7, this, p.container);
  okSaisieNom_ = interfaceGUI_->InitKick(TX(115), TY(3), 0, 477, 3, p.gauche, p.haut, this, p.container);
  messageSaisieNom_ = NouvelleLigneSaisie(p);
  nouveauPreset_ = renameGroupe_ = renameSousGroupe_ = 0;
  for (int c = 0; c < kNbrChamps; ++c) nouveauChamp_[c] = texteChamp_[c] = 0;
}

void SyntheVornEdit::ConstructionEditRename() {
  stPanneau& p = NouveauPanneauCentre(kEditRename, 8003, 300);
  champSaisieRenomme_ = interfaceGUI_->InitEditTexte(TX(5), TY(4), 423, 7, this, p.container);
  okSaisieRenomme_ = interfaceGUI_->InitKick(TX(115), TY(3), 0, 477, 3, p.gauche, p.haut, this, p.container);
  messageSaisieRenomme_ = NouvelleLigneSaisie(p);
}

// The delete-all-sequences confirmation keeps its buttons at fixed pixel positions.
void SyntheVornEdit::ConstructionConfirmation(Panneau q, bool fixe) {
  stPanneau& p = NouveauPanneauCentre(q, 8006, 100);
  long x1 = fixe ? 96 : TX(121), y1 = fixe ? 91 : TY(105), x2 = fixe ? 303 : TX(261),
       y2 = fixe ? 91 : TY(105);
  interfaceGUI_->InitKick(x1, y1, 0, 477, 3, p.gauche, p.haut, this, p.container);
  interfaceGUI_->InitKick(x2, y2, 0, 471, 4, p.gauche, p.haut, this, p.container);
}

// A line of the panel's artwork (100 % pixels, the width of the panel less
// 40 on each side), at the GUI size's scale.
CLigneMessage* SyntheVornEdit::NouvelleLigneMessage(stPanneau& p, double y, palette::NiveauTexte niveau) {
  const double d = diviseurBitmap_;
  const double largeur = p.container->getViewSize().getWidth() * d;
  auto* l = new CLigneMessage(CRect(40 / d, y / d, (largeur - 40) / d, (y + 24) / d), niveau, d);
  p.container->addView(l);
  return l;
}

// The folder error: the line naming what failed is the first line of the
// panel, the second says what to check, or that another instance holds the
// library for now (TexteConseilDossier); a close button.
void SyntheVornEdit::ConstructionErreurFolder() {
  stPanneau& p = NouveauPanneauCentre(kErreurFolder, 8004, 70);
  messageDossier_ = NouvelleLigneMessage(p, 52, palette::kNiveauValeur);
  conseilDossier_ = NouvelleLigneMessage(p, 150, palette::kNiveauLabel);
  conseilDossier_->setTexte(TexteConseilDossier(kEchecDossier));
  interfaceGUI_->InitKick(TX(303), TY(91), 0, 471, 4, p.gauche, p.haut, this, p.container);
}

// The import problem: the reason is the panel's second line.
void SyntheVornEdit::ConstructionPbImport() {
  stPanneau& p = NouveauPanneauCentre(kPbImport, 8051, 100);
  messageImport_ = NouvelleLigneMessage(p, 150, palette::kNiveauLabel);
  interfaceGUI_->InitKick(303, 91, 0, 471, 4, p.gauche, p.haut, this, p.container);
}

// Save refused for a factory program: the line says why, the artwork's
// second line what keeps the sound; a close button.
void SyntheVornEdit::ConstructionSauveUsine() {
  stPanneau& p = NouveauPanneauCentre(kSauveUsine, 8052, 70);
  messageUsine_ = NouvelleLigneMessage(p, 52, palette::kNiveauValeur);
  messageUsine_->setTexte(TexteSauveUsine());
  interfaceGUI_->InitKick(TX(303), TY(91), 0, 471, 4, p.gauche, p.haut, this, p.container);
}

// A picked item whose files went: the line says which kind of item, the
// artwork's second line that the sound did not change; a close button.
void SyntheVornEdit::ConstructionElementAbsent() {
  stPanneau& p = NouveauPanneauCentre(kElementAbsent, 8053, 70);
  messageAbsent_ = NouvelleLigneMessage(p, 52, palette::kNiveauValeur);
  interfaceGUI_->InitKick(TX(303), TY(91), 0, 471, 4, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionMIDI2() {
  stPanneau& p = NouveauPanneauCentre(kMidi, 8000, 100);
  origineMidiX_ = p.gauche;
  origineMidiY_ = p.haut;
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  CViewContainer* c = p.container;
  int gx = p.gauche, gy = p.haut;
  f->InitSwitch(TX(231), TY(338), 516, 4, gx, gy, this, c);
  f->InitSwitch(TX(355), TY(338), 515, 4, gx, gy, this, c);
  f->InitKick(TX(58), TY(338), 0, 589, 28, gx, gy, this, c);
  f->InitKick(TX(115), TY(338), 0, 590, 28, gx, gy, this, c);
  menuMidi_ = InitChoixMidiCC(TX(176), TY(45), 503, 8, p);
  f->InitSwitch(TX(453), TY(84), 505, 4, gx, gy, this, c);
  f->InitAfficheTexte(TX(170), TY(60), 506, 4, this, c);
  f->InitEditTexte(TX(313), TY(84), 504, 5, this, c);
  f->InitEditTexte(TX(55), TY(109), 507, 10, this, c);
  f->InitEditTexte(TX(313), TY(109), 508, 5, this, c);
  f->InitSwitch(TX(453), TY(109), 509, 4, gx, gy, this, c);
  f->InitEditTexte(TX(55), TY(134), 511, 10, this, c);
  f->InitEditTexte(TX(313), TY(134), 512, 5, this, c);
  f->InitSwitch(TX(453), TY(134), 513, 4, gx, gy, this, c);
  f->InitKick(TX(50), TY(20), 0, 468, 22, gx, gy, this, c);
  messageMidi_ = NouvelleLigneMessage(p, 312, palette::kNiveauLabel);
}

void SyntheVornEdit::ConstructionSolo(Panneau q, int X) {
  stPanneau& p = NouveauPanneauDocke(q, 419, X, 328);
  interfaceGUI_->InitSwitchXPos(0, TX(2), 121, 5, p.gauche, p.haut, this, p.container);
}

// The balance knob and the split fader answer the mouse at their panel-relative rectangle.
void SyntheVornEdit::ConstructionBalance() {
  stPanneau& p = NouveauPanneauDocke(kBalance, 415, 743, 291);
  interfaceGUI_->InitBoutonRotatif(0, 0, 37, 1, 0, 0, this, p.container);
}

void SyntheVornEdit::ConstructionFaderSplit() {
  stPanneau& p = NouveauPanneauDocke(kFaderSplit, 8, 260, 453);
  interfaceGUI_->InitBoutonLineaire(0, 0, 120, 2, 0, 0, this, p.container);
}

void SyntheVornEdit::ConstructionBang() {
  stPanneau& p = NouveauPanneauDocke(kBang, 429, 502, 292);
  interfaceGUI_->InitSwitch(TX(7), TY(11), 220, 3, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionPWM(Panneau q, int Y, int tag) {
  stPanneau& p = NouveauPanneauDocke(q, 416, 472, Y);
  interfaceGUI_->InitSwitch(0, TX(15), tag, 3, p.gauche, p.haut, this, p.container);
}

void SyntheVornEdit::ConstructionKeyb() {
  stPanneau& p = NouveauPanneauDocke(kClavier, 408, 259, 461);
  interfaceGUI_->InitClavierNouveau(0, 0, 483, 0, this, p.container);
}

void SyntheVornEdit::ConstructionProg() {
  // The panel shows which keyboard is edited: 427 for LOWER, 428 for UPPER.
  int fond = interfaceEffet_->getParameter(149) < 0.4f ? 427 : 428;
  stPanneau& p = NouveauPanneauDocke(kProg, fond, 494, 275);
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  CViewContainer* c = p.container;
  int gx = p.gauche, gy = p.haut;
  const int switches[4][3] = {{118, 48, 28}, {119, 71, 28}, {150, 117, 28}, {149, 183, 28}};
  for (const auto& s : switches) f->InitSwitch(TX(s[1]), TY(s[2]), s[0], 3, gx, gy, this, c);
  f->InitKick(TX(156), TY(26), 0, 393, 14, gx, gy, this, c);
  f->InitKick(TX(153), TY(53), 0, 394, 16, gx, gy, this, c);
  // The STEREO knob, under its label and inside the panel's frame at every size.
  f->InitBoutonRotatif(TX(206), TY(16), 38, 0, gx, gy, this, c);
  menuPolyphonie_ = f->InitChoix(TX(116), TY(5), 166, 10, 0, nullptr, this, c);
  if (menuPolyphonie_) {
    for (const char* t : {"0", "1", "2", "3", "4", "5", "6", "7", "8"}) menuPolyphonie_->AjoutMenu(t, 1);
    menuPolyphonie_->MiseAJourComposant(166, interfaceEffet_->getParameter(166));
  }
  menuNombreVoix_ = f->InitChoix(TX(181), TY(5), 165, 10, 0, nullptr, this, c);
  if (menuNombreVoix_) {
    for (const char* t : {"1", "2", "3", "4", "5", "6", "7", "8"}) menuNombreVoix_->AjoutMenu(t, 1);
    menuNombreVoix_->MiseAJourComposant(165, interfaceEffet_->getParameter(165));
  }
  f->InitSwitchXPos(TX(115), TY(53), 550, 18, gx, gy, this, c);
  f->InitSwitchXPos(TX(181), TY(53), 551, 18, gx, gy, this, c);
}

void SyntheVornEdit::ConstructionSeqZoom() {
  stPanneau& p = NouveauPanneauDocke(kSeqZoom, 409, 260, 460);
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  CViewContainer* c = p.container;
  int gx = p.gauche, gy = p.haut;
  affichageCourbe_ = f->InitAffichageCourbe(TX(63), TY(10), 518, 0, this, c);
  const int positions[9][3] = {{168, 37, 30}, {169, 37, 47}, {170, 37, 64}, {171, 37, 81}, {172, 23, 129},
                               {521, 8, 30},  {522, 8, 47},  {523, 8, 64},  {524, 8, 81}};
  for (const auto& s : positions) f->InitSwitchXPos(TX(s[1]), TY(s[2]), s[0], 9, gx, gy, this, c);
  for (int tag : {521, 522, 523, 524, 172}) f->MiseAjourComposantGraphique(tag, 0.f);
  f->InitKick(TX(670), TY(104), 0, 534, 8, gx, gy, this, c);
  f->InitKick(TX(681), TY(104), 0, 535, 9, gx, gy, this, c);
  f->InitAfficheTexte(TX(696), TY(102), 538, 10, this, c);
  if (CChoix* m = f->InitChoix(TX(670), TY(130), 537, 19, 0, nullptr, this, c))
    for (const char* t : {"-2 step", "-1 step", "+1 step", "+2 step"}) m->AjoutMenu(t, 1);
  if (CChoix* m = f->InitChoix(TX(663), TY(160), 536, 18, 0, nullptr, this, c))
    for (const char* t : {"-3 tone", "-5 semi-tone", "-2 tone", "-3 semi-tone", "-1 tone", "-1 semi-tone",
                          "+1 semi-tone", "+1 tone", "+3 semi-tone", "+2 tone", "+5 semi-tone", "+3 tone"})
      m->AjoutMenu(t, 1);
  faderZoom_ = f->InitBoutonLineaire(TX(645), TY(9), 173, 0, gx, gy, this, c);
  f->InitKick(TX(646), TY(162), 0, 519, 8, gx, gy, this, c);
  f->InitKick(TX(646), TY(172), 0, 520, 9, gx, gy, this, c);
  if (affichageCourbe_) {
    affichageCourbe_->setImageBouton(1, bitmap(5006));
    affichageCourbe_->setImageBouton(2, bitmap(5007));
  }
  if (faderZoom_) {
    faderZoom_->setImageBouton(0, bitmap(5001, 2));
    faderZoom_->setImageBouton(1, bitmap(5003, 2));
    faderZoom_->setImageBouton(2, bitmap(5002, 2));
  }
  f->InitKick(TX(672), TY(28), 0, 410, 7, gx, gy, this, c);
}

void SyntheVornEdit::OuvrirErreurFolder() {
  // Asked at every idle pass while the folder cannot be written: once closed
  // by the user, the notice stays closed for this editor.
  if (panneaux_[kErreurFolder].montre || erreurDossierFermee_) return;
  OuvrirEchecEcriture(kEchecDossier);
}

void SyntheVornEdit::OuvrirRelaunch() {
  if (panneaux_[kRelaunch].montre || !frame_) return;
  fenetreOuverte_ = 1;
  MontrePanneau(kRelaunch);
  frame_->setDirty();
}

}  // namespace tolv
