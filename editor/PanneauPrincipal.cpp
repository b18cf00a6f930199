// The main panel, the toolbar strip above it, the option menu and the
// MIDI-controller menu tree.

#include "editor/PlacementPrincipal.h"
#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/Choix.h"
#include "gui/Composant2D.h"
#include "gui/GestionBitMap.h"
#include "gui/Kick.h"
#include "gui/Switch.h"

namespace tolv {

using namespace ui;

// The panels must be built before this runs: OpenWithLimited shows the prog panel partway through,
// and MontrePanneau returns without a word when that panel has no container yet.
void SyntheVornEdit::OpenComponents() {
  OpenWithLimited();
  fenetreOuverte_ = 0;
  // The preset-name field refreshes itself from the plug-in.
  interfaceGUI_->MiseAjourComposantGraphique(416, 0.f);
}

// Turns each row of kPanneauPrincipal into widgets placed straight in the frame, hence the null
// container and zero mouse offsets. A row with four tags at x 380 and step 23 gives design
// positions 380, 403, 426 and 449. Rows are taken in table order, and the toolbar is built last.
void SyntheVornEdit::OpenWithLimited() {
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  for (int g = 0; g < kNombreGroupesPrincipal; ++g) {
    const stGroupePlace& p = kPanneauPrincipal[g];
    for (int i = 0; i < p.nombre; ++i) {
      // The step is applied before scaling, so spacing shrinks with the GUI size. The 30 is added
      // after TY because the toolbar strip keeps its height at every size.
      long x = TX(p.x + p.pasX * i), y = TY(p.y + p.pasY * i) + 30, tag = p.tags[i], d = p.descripteur;
      switch (p.genre) {
        case kGenreBoutonRotatif:
          f->InitBoutonRotatif(x, y, tag, d, 0, 0, this, nullptr);
          break;
        case kGenreSwitch:
          f->InitSwitch(x, y, tag, d, 0, 0, this, nullptr);
          break;
        case kGenreSwitchXPos:
          if (CSwitchXPos* s = f->InitSwitchXPos(x, y, tag, d, 0, 0, this, nullptr); s && tag == 167)
            s->SetPatchDeeS(1);
          break;
        case kGenreKick:
          f->InitKick(x, y, 0, tag, d, 0, 0, this, nullptr);
          break;
        case kGenreBoutonLineaire:
          f->InitBoutonLineaire(x, y, tag, d, 0, 0, this, nullptr);
          break;
        case kGenreChoix: {
          CChoix* m = f->InitChoix(x, y, tag, d, 0, nullptr, this, nullptr);
          if (tag == 386) menuSequencer_ = m;
          if (tag == 390) menuLookForPatch_ = m;
          break;
        }
        case kGenreComposant2D:
          // There is one pad pointer for the whole editor, so a second row of this kind in the
          // table would replace the first pad here.
          padXY_ = f->InitComposant2D(x, y, tag, d, this, nullptr);
          if (padXY_) {
            CBitmap* balle = bitmap(111);
            padXY_->AddElement(balle, balle, 45, 44, -1, 1, 0, 0, 0, 1, 0);
          }
          break;
      }
    }
    // The prog panel comes right after the chorus switches.
    if (p.tags[0] == 110) MontrePanneau(kProg);
  }
  ConstructionBarreOutils();
}

namespace {
// Toolbar rows: kind (0 push, 1 switch, 2 option menu), tag, x at size index
// 0 and at the others, y, descriptor.
struct stBarre {
  int genre, tag, x0, x1, y, descripteur;
};
const stBarre kBarre[] = {
    {0, 126, 676, 623, 0, 5},  {0, 127, 676, 623, 14, 6}, {0, 396, 712, 659, 0, 1}, {0, 398, 756, 703, 0, 10},
    {0, 568, 800, 747, 0, 19}, {1, 480, 844, 791, 0, 0},  {0, 395, 888, 835, 0, 0}, {1, 481, 932, 879, 0, 1},
    {2, 464, 976, 923, 0, 4},  {1, 482, 1020, 967, 0, 2},
};
}  // namespace

// Toolbar coordinates bypass TX and TY: they are plain pixels picked from two columns. The push
// with tag 126 sits at x 676 when the size index is 0 or below, and at 623 for any other size.
void SyntheVornEdit::ConstructionBarreOutils() {
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  auto X = [this](int x0, int x1) { return choixTailleGUI_ <= 0 ? x0 : x1; };
  for (const stBarre& b : kBarre) {
    long x = X(b.x0, b.x1);
    if (b.genre == 0)
      f->InitKick(x, b.y, 0, b.tag, b.descripteur, 0, 0, this, nullptr);
    else if (b.genre == 1)
      f->InitSwitch(x, b.y, b.tag, b.descripteur, 0, 0, this, nullptr);
    else
      ConstructionMenuOption(x, b.y, b.tag, b.descripteur);
  }
  menuGroupe_ = f->InitChoix(X(120, 73), choixTailleGUI_ <= 0 ? 7 : 9, 383, 1, 0, nullptr, this, nullptr);
  // Each sort menu stands to the left of the menu built just before it: 238 beside the group menu
  // 383, 237 beside the sub-group menu 384.
  ConstructionMenuTri(X(49, 2), 3, 238);
  menuSousGroupe_ = f->InitChoix(X(324, 277), 9, 384, 1, 0, nullptr, this, nullptr);
  ConstructionMenuTri(X(252, 205), 3, 237);
  // The preset face reaches left into the strip's free room up to the
  // sub-group face, so that a preset's name shows whole.
  menuPreset_ = f->InitChoix(X(464, 411), 10, 385, 2, 0, nullptr, this, nullptr);
}

// Three hidden menus (GUI size inside Display, and Misc) become the option
// menu's sub-menus; they then live in its entries, not in the frame.
void SyntheVornEdit::ConstructionMenuOption(long x, long y, int tag, int descripteur) {
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  // The nesting is two deep: the size menu hangs under Display, and Display and Misc hang under
  // the option menu. All three need a place in the frame only until they are attached.
  CChoix* taille = f->InitChoix(30, 10, 467, 3, 0, nullptr, this, nullptr);
  CChoix* affichage = f->InitChoix(30, 10, 466, 3, 0, nullptr, this, nullptr);
  CChoix* divers = f->InitChoix(30, 10, 465, 3, 0, nullptr, this, nullptr);
  for (const char* t : {"100%", "84%", "75%", "65%", "50%"}) taille->AjoutMenu(t, 1);
  for (const char* t :
       {"Displayed low Frequency as BPM", "-", "GUI follows preset", "Output Level follows preset", "-",
        "PopUp On", "PopUp Name On", "PopUp Over On", "-"})
    affichage->AjoutMenu(t, 1);
  affichage->AjoutSousMenu(taille, "GUI size");
  for (const char* t :
       {"Init settings from current settings", "-", "Disable Downsize At Launch", "-",
        "Midi Expression as AfterTouch", "-", "Wheel Incr : 0.01", "Wheel Incr : 0.05", "Wheel Incr : 0.1",
        "-", "Sustain Pedal Closed", "Sustain Pedal Opened", "-", "Reduced Quality Filter"})
    divers->AjoutMenu(t, 1);
  menuOption_ = f->InitChoix(x, y, tag, descripteur, 0, nullptr, this, nullptr);
  menuOption_->setStyle(menuOption_->getStyle() | ui::kNoTextStyle);  // a gear button: no entry title
  menuOption_->AjoutSousMenu(affichage, "Display");
  menuOption_->AjoutSousMenu(divers, "Misc");
  for (const char* t : {"-", "Open MIDI settings panel", "-", "Varnolt About"}) menuOption_->AjoutMenu(t, 1);
  // The plug-in's value is applied once the entries exist, so that there is something for it to
  // act on.
  menuOption_->MiseAJourComposant(tag, interfaceEffet_->getParameter(tag));
  // This has to follow the AjoutSousMenu calls. Passing true makes the frame give up its
  // reference, unlike the false in CachePanneau, which keeps a panel for later, so the parent
  // menus must already hold these.
  for (CChoix* m : {taille, affichage, divers}) frame_->removeView(m, true);
  CheckMenuOption();
}

CChoix* SyntheVornEdit::ConstructionMenuTri(int x, int y, int tag) {
  CChoix* m = interfaceGUI_->InitChoix(x, y, tag, 14, 0, nullptr, this, nullptr);
  if (!m) return nullptr;
  for (const char* t : {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"}) m->AjoutMenu(t, 1);
  float v = interfaceEffet_->getParameter(tag);
  // The parameter holds the entry number itself, not a 0 to 1 fraction: 3.7 gives 3, "Type". The
  // range is tested before the cast because casting a NaN or a huge float to int is undefined;
  // those, and -1 or 7, fall back to 0, "Bank".
  int i = v >= 0.f && v < 7.f ? static_cast<int>(v) : 0;  // the sort order, 0..6
  m->setCurrent(i);
  return m;
}

namespace {
// Positions in the list of MIDI-assignable parameters, per sub-menu.
const int kCcOsc[] = {0, 1,  2,  52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 3,  4,
                      5, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 21, 79, 80};
const int kCcFlt[] = {6, 7, 8, 9, 10};
const int kCcEnv[] = {12, 13, 14, 15, 17, 18, 19, 20};
const int kCcLfo[] = {22, 23, 24, 88, 89, 90, 91, 92, 93, 96, 97, 98, 99, 100, 101};
const int kCcMix[] = {32, 33, 34, 35, 39, 27, 36, 44, 45, 46, 47, 48, 49, 50, 51, 81, 82, 83, 84, 85, 86};
const int kCcFx[] = {124, 125, 126, 127};
// The count in nombre is written by hand and must equal the length of the positions array, since
// PositionMidiCC relies on it as its bound.
struct stSousMenuCC {
  int tag;
  const char* titre;
  const int* positions;
  int nombre;
};
const stSousMenuCC kSousMenusCC[6] = {
    {579, "Oscillators", kCcOsc, 30}, {580, "Filters", kCcFlt, 5},     {581, "Envelopes", kCcEnv, 8},
    {582, "LFO", kCcLfo, 15},         {583, "Mix Levels", kCcMix, 21}, {584, "FX", kCcFx, 4},
};
}  // namespace

// Translates a sub-menu's tag and entry number into a list position. Tag 581 with entry 2 gives
// 14; entry 8 of that menu, which has eight entries, gives -1, as does a tag not in the table.
int SyntheVornEdit::PositionMidiCC(int tag, int entree) {
  for (const stSousMenuCC& s : kSousMenusCC)
    if (s.tag == tag) return entree >= 0 && entree < s.nombre ? s.positions[entree] : -1;
  return -1;
}

// Selects the entry for a parameter index by searching backwards: every entry is turned into its
// position, then into an index, until one matches. With no match, or a negative index, the
// selection is cleared. The index test in the outer loop matters because a position without a
// parameter can also yield a negative index, which would otherwise count as a match.
void SyntheVornEdit::MontreParametreMidi(int index) {
  if (!menuMidi_) return;
  for (int k = 0; index >= 0 && k < menuMidi_->getNbEntries(); ++k) {
    COptionMenu* s = menuMidi_->getSubMenu(k);
    for (int i = 0; s && i < s->getNbEntries(); ++i)
      if (interfaceEffet_->getIndexMidifiable(PositionMidiCC(s->getTag(), i)) == index) {
        // Both levels are set, the parent to the sub-menu's entry and the sub-menu to its own, so
        // that they agree on the choice.
        menuMidi_->setCurrent(k);
        s->setCurrent(i);
        menuMidi_->invalid();
        return;
      }
  }
  menuMidi_->aucunCourant();
  menuMidi_->invalid();
}

CChoix* SyntheVornEdit::InitChoixMidiCC(int x, int y, int tag, int descripteur, stPanneau& p) {
  CChoix* visible = interfaceGUI_->InitChoix(x, y, tag, descripteur, 0, nullptr, this, p.container);
  if (!visible) return nullptr;
  for (const stSousMenuCC& s : kSousMenusCC) {
    CChoix* m = interfaceGUI_->InitChoix(x, y, s.tag, 3, 0, nullptr, this, p.container);
    // A sub-menu that could not be made is skipped. Later ones then move up in the parent, which
    // does no harm to the lookup, as it goes by sub-menu tag and not by place.
    if (!m) continue;
    for (int i = 0; i < s.nombre; ++i) {
      int index = interfaceEffet_->getIndexMidifiable(s.positions[i]);
      const char* nom = index >= 0 ? interfaceEffet_->ParamName(index, 1) : nullptr;
      // An entry is added even when there is no name, because entry i must stay paired with
      // positions[i]. Leaving one out would shift every later entry onto the wrong parameter.
      m->AjoutMenu(nom ? nom : "", 1);
    }
    // The sub-menu also learns the visible menu's tag, but getTag must go on returning its own,
    // 579 to 584, for MontreParametreMidi to find its positions.
    m->SetTagGlobal(tag);
    visible->AjoutSousMenu(m, s.titre);
    p.container->removeView(m, true);
  }
  visible->SetSousMenuDisplayMode(1, 0);
  return visible;
}

}  // namespace tolv
