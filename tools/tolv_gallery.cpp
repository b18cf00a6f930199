// Renders every widget kind in its main states into one PNG, from the
// bitmaps of a resource folder (made by tolv_artwork), at the half GUI size.
//
//     tolv_gallery <resource folder> <out.png> [--window]
//
// With --window the gallery also opens in an X window ($DISPLAY) until killed;
// without a display to open it on, the tool ends with 2 before drawing. The
// picture is written under a temporary name beside it and takes its place
// once whole; it is never one of the bitmaps it is drawn from.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/AffichageCourbe.h"
#include "gui/AfficheTexte.h"
#include "gui/BoutonLineaire.h"
#include "gui/BoutonRotatif.h"
#include "gui/Choix.h"
#include "gui/ClavierNouveau.h"
#include "gui/Composant2D.h"
#include "gui/GestionBitMap.h"
#include "gui/Kick.h"
#include "gui/Palette.h"
#include "gui/PopUp.h"
#include "gui/Switch.h"
#include "tests/kit/DescripteursTest.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tests/kit/GalerieExtra.h"
#include "tools/DossiersSnapshot.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

namespace {

// A caption above each group.
class CLegende : public CView {
 public:
  // The caption ignores the mouse, so it never takes a click or a hover meant for a widget near
  // it.
  CLegende(const CRect& r, const char* t) : CView(r), texte_(t) { setMouseEnabled(false); }
  void draw(CDrawContext* c) override {
    c->setFont(kNormalFontSmaller);
    c->setFontColor(palette::kTexteLabel);
    c->drawString(texte_.c_str(), size_, kLeftText);
    setDirty(false);
  }

 private:
  std::string texte_;
};

// The widgets are given a listener, but nothing in the gallery reacts to a change: their values
// come from the fake host functions filled in below. One instance serves them all, so it has to
// outlive the frame.
class CEcouteurVide : public IControlListener {
 public:
  void valueChanged(CControl*) override {}
};

}  // namespace

// Arguments, resources, output name and display are judged in that order before any widget exists,
// so those refusals can simply return. Once the bitmap instance is registered, the code runs
// through to the releases at the end instead of returning early. Ends with 0 when the picture is
// written and any window asked for has opened, and with 1 when one of these fails.
static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("tolv_gallery",
                                     "usage: tolv_gallery <resource folder> <out.png> [--window]\n");
  const int code = ligne.Controle(argc, argv, {{"--window", false}}, 2, 2);
  if (code >= 0) return code;
  const std::string sortie = ligne.Arguments()[1];
  // The flag is looked for in argv itself, wherever it stands among the two paths.
  const bool fenetre =
      std::any_of(argv + 1, argv + argc, [](const char* a) { return std::strcmp(a, "--window") == 0; });
  if (sortie.empty()) return ligne.Refuse("output file", sortie, "a file name");
  const int pret = tolv::outils::PrepareRessources(ligne, ligne.Arguments()[0]);
  if (pret >= 0) return pret;
  const int memes = tolv::outils::RefuseSortieRessource(ligne, sortie, ligne.Arguments()[0]);
  if (memes >= 0) return memes;
  if (fenetre) {  // a window asked for where none can open is refused before anything is drawn
    const char* display = std::getenv("DISPLAY");
    // This connection is only a trial and is closed at once; the frame opens its own later.
    // xcb_connect reports failure through an error state on the object it returns, so a failed
    // connection is disconnected too. A null pointer here means DISPLAY is unset or empty, and
    // both give the same message.
    xcb_connection_t* c = display && *display ? xcb_connect(display, nullptr) : nullptr;
    const bool ouvert = c != nullptr && xcb_connection_has_error(c) == 0;
    if (c != nullptr) xcb_disconnect(c);
    if (!ouvert) {
      std::fprintf(
          stderr, "tolv_gallery: no X display for --window (%s)\n",
          display && *display ? (std::string("cannot open ") + display).c_str() : "DISPLAY is not set");
      return 2;
    }
  }
  // Registered before the first widget, since the widgets draw from its bitmaps; the matching
  // release is the last step before the return.
  CGestionBitMap::EnregistrementInstance();
  CFonctionsVSTFactices fonctions;
  CInterfaceMatriceFactice interface(&fonctions);  // keeps the arrays of the meters and pin matrices
  CEcouteurVide ecouteur;
  CFrame* frame = new CFrame(CRect(0, 0, 1000, 1340));
  frame->setBackgroundColor(CColor{34, 36, 40, 255});
  {
    CDescripteursExtra fabrique(frame, 1.0);
    fabrique.setInterfaceEffetVst(&interface);
    auto legende = [&](int x, int y, const char* t) {
      frame->addView(new CLegende(CRect(x, y, x + 400, y + 16), t));
    };
    int tag = 0;
    // Stores the value under the current tag, then hands out that tag and moves on. The value is
    // thus in place before the widget that reads it is made, and no two widgets share one. Code
    // that uses tag++ directly skips the storing.
    auto valeur = [&](float v) {
      fonctions.valeurs[tag] = v;
      return tag++;
    };

    legende(10, 6, "Knobs: 0, 0.25, 0.5, 0.75, 1; second strip; greyed");
    for (int i = 0; i < 5; ++i)
      fabrique.InitBoutonRotatif(10 + 62 * i, 24, valeur(i * 0.25f), 0, 0, 0, &ecouteur, nullptr);
    fabrique.InitBoutonRotatif(320, 24, valeur(0.6f), 1, 0, 0, &ecouteur, nullptr);
    fabrique.InitBoutonRotatif(382, 24, valeur(0.4f), 0, 0, 0, &ecouteur, nullptr)->setModeGris(1);

    legende(460, 6, "Horizontal fader at 0.3");
    fabrique.InitBoutonLineaire(460, 24, valeur(0.3f), 2, 0, 0, &ecouteur, nullptr);
    legende(770, 548, "Faders: 0, 0.5, 1; zoom 0.7");
    for (int i = 0; i < 3; ++i)
      fabrique.InitBoutonLineaire(770 + 34 * i, 566, valeur(i * 0.5f), 1, 0, 0, &ecouteur, nullptr);
    fabrique.InitBoutonLineaire(880, 566, valeur(0.7f), 0, 0, 0, &ecouteur, nullptr);

    legende(10, 76, "Switches: two states off/on; four states 1..4");
    fabrique.InitSwitch(10, 94, valeur(0.25f), 0, 0, 0, &ecouteur, nullptr);
    fabrique.InitSwitch(40, 94, valeur(0.75f), 0, 0, 0, &ecouteur, nullptr);
    // Each value is the middle of one of four equal bands: 0.125, 0.375, 0.625 and 0.875. Staying
    // off the band edges keeps rounding from tipping a switch into its neighbour's state.
    for (int i = 0; i < 4; ++i)
      fabrique.InitSwitch(80 + 62 * i, 94, valeur((i + 0.5f) / 4), 1, 0, 0, &ecouteur, nullptr);

    legende(10, 130, "Position switches: vertical 3, horizontal 4 and 8, toggle");
    for (int i = 0; i < 3; ++i)
      fabrique.InitSwitchXPos(10 + 22 * i, 148, valeur((i + 0.5f) / 3), 0, 0, 0, &ecouteur, nullptr);
    for (int i = 0; i < 4; ++i)
      fabrique.InitSwitchXPos(90 + 62 * i, 148, valeur((i + 0.5f) / 4), 1, 0, 0, &ecouteur, nullptr);
    // 5.5 / 8 = 0.6875 is the middle of the sixth of eight bands, by the same rule as the rows
    // above.
    fabrique.InitSwitchXPos(90, 166, valeur(5.5f / 8), 2, 0, 0, &ecouteur, nullptr);
    fabrique.InitSwitchXPos(220, 166, valeur(0.25f), 3, 0, 0, &ecouteur, nullptr);
    fabrique.InitSwitchXPos(276, 166, valeur(0.75f), 3, 0, 0, &ecouteur, nullptr);

    legende(460, 130, "Push buttons: up, pressed");
    fabrique.InitKick(460, 148, 0, valeur(0.25f), 0, 0, 0, &ecouteur, nullptr);
    fabrique.InitKick(490, 148, 0, valeur(0.75f), 0, 0, 0, &ecouteur, nullptr);
    fabrique.InitKick(520, 148, 0, valeur(0.25f), 1, 0, 0, &ecouteur, nullptr);
    fabrique.InitKick(572, 148, 0, valeur(0.75f), 1, 0, 0, &ecouteur, nullptr);

    legende(10, 200, "Menus: closed; replacement text; open with a sub-menu");
    CChoix* m1 = fabrique.InitChoix(10, 218, valeur(1.f), 0, 0, nullptr, &ecouteur, nullptr);
    for (const char* t : {"Saw", "Square", "-", "Triangle", "Sine"}) m1->AjoutMenu(t, 1);
    // The menu was made while it was still empty, so its value is applied again now that the
    // entries exist.
    m1->MiseAJourComposant(m1->getTag(), 1.f);
    CChoix* m2 = fabrique.InitChoix(120, 218, valeur(0.f), 1, 0, nullptr, &ecouteur, nullptr);
    m2->AjoutMenu("Bank", 1);
    m2->SetOtherString(1, "All presets");
    CChoix* m3 = fabrique.InitChoix(240, 218, valeur(0.f), 0, 0, nullptr, &ecouteur, nullptr);
    // The sub-menu is built by hand rather than by the factory object, and its tag 900 is not
    // drawn from the running counter.
    CChoix* sous = new CChoix(CRect(), &ecouteur, 900, nullptr, nullptr, nullptr, 512, 0, &interface);
    for (const char* t : {"Lead", "Bass", "Pad"}) sous->AjoutMenu(t, 1);
    sous->setCurrent(1);
    m3->AjoutMenu("Factory", 1);
    m3->AjoutSousMenu(sous, "User");
    m3->AjoutMenu("-", 1);
    m3->AjoutMenu("Locked", 0);
    m3->MiseAJourComposant(m3->getTag(), 0.f);
    // Drops the reference held here since the new; from now on the parent menu keeps the sub-menu
    // alive.
    sous->forget();

    legende(460, 200, "Text display, text field being edited, value bubble");
    // Stored by hand under the tag that the next line uses and then advances, so these two lines
    // must stay together.
    fonctions.valeurs[tag] = 0.62f;
    fabrique.InitAfficheTexte(460, 218, tag++, 1, &ecouteur, nullptr);
    CEditTexte* champ = fabrique.InitEditTexte(590, 218, tag++, 0, &ecouteur, nullptr);
    champ->setText("Warm pad");
    // the value bubble shows its text at the label size of the gallery's half GUI size
    CFontDesc* policeBulle = new CFontDesc(palette::kEchelleTexte[palette::kNiveauLabel].famille,
                                           palette::TailleTexte(palette::kNiveauLabel, 2.0));
    CPopUp* bulle = fabrique.InitPopUp(720, 218, tag++, 0, nullptr);
    bulle->SetPosition(720, 218);
    bulle->setFont(policeBulle);
    policeBulle->forget();
    // tag was already advanced when the bubble was made, so tag - 1 is the bubble's own tag.
    bulle->SetIndexParametre(tag - 1, 1, nullptr);

    legende(10, 330, "XY pad");
    // The pad uses three tags: one for each axis, with its value stored first, then one for
    // itself. If h and v were 40 and 41, the pad would be 42.
    int h = tag, v = tag + 1;
    fonctions.valeurs[h] = 0.7f;
    fonctions.valeurs[v] = 0.65f;
    tag += 2;
    CComposant2D* pad = fabrique.InitComposant2D(10, 348, tag++, 0, &ecouteur, nullptr);
    pad->AddElement(fabrique.bitmap(111), fabrique.bitmap(111), h, v, -1, 1, 0, 0, 0, 1, 0);

    legende(160, 330, "Sequencer curve editor: notes, ties, rests, playing step 5");
    CAffichageCourbe* courbe = fabrique.InitAffichageCourbe(160, 348, tag++, 0, &ecouteur, nullptr);
    float notes[32], triggers[32], vel[32];
    for (int s = 0; s < 32; ++s) {
      // Multiplying by 7 modulo 11 scatters the heights without a random source, so every run
      // draws the same curve. The range is 0.3 to 0.7: step 0 gives 0.3, step 1 gives 0.58 and
      // step 3 gives 0.7.
      notes[s] = 0.3f + 0.4f * ((s * 7) % 11) / 10.f;
      // The test for 0 comes first and wins where both match: step 24 has 24 % 5 = 4 and 24 % 7 =
      // 3, and gets 0. The value 0.5 is left for steps 3, 10, 17 and 31.
      triggers[s] = s % 5 == 4 ? 0.f : (s % 7 == 3 ? 0.5f : 1.f);
      vel[s] = 0.5f;
    }
    courbe->MiseAJourCourbe(0, notes, 32);
    courbe->MiseAJourCourbe(1, vel, 32);
    courbe->MiseAJourTrigg(0, triggers, 32);
    courbe->SetTemps(0, 0.6f);
    courbe->MiseAJourTimeSlotCourant(5);

    legende(10, 548, "On-screen keyboard: C3, E3 and G3 held; C sharp 4 held");
    CElementClavierNouveau* clavier = fabrique.InitClavierNouveau(10, 566, tag++, 0, &ecouteur, nullptr);
    // Keys count semitones with twelve to the octave, so 36 is C3 and 49 = 4 * 12 + 1 is C sharp
    // 4.
    for (int n : {36, 40, 43, 49}) clavier->MiseAJourClavier(clavier->getTag(), n, 1);

    GalerieExtra(fabrique, frame, interface, fonctions, &ecouteur, 790, legende);

    champ->takeFocus();
    frame->setFocusView(champ);
    // Opened after every widget has been added; the open menu is then found as the frame's modal
    // view. The mouse move is passed straight to the frame, so the hover needs neither a window
    // nor a real pointer.
    m3->popup();
    if (auto* p = dynamic_cast<CMenuPopup*>(frame->getModalView())) {
      CPoint survol = p->rectEntree(0, 1).getCenter();
      frame->onMouseMoved(survol, 0);
    }
    // Cleared so that a failure that sets no errno is not reported with the reason of an earlier,
    // unrelated call.
    errno = 0;
    tolv::outils::CEcritures ecritures(ligne);
    const std::string ecriture = ecritures.Chemin(sortie);
    // The picture goes to the temporary name; only Termine below puts it in its place. On failure
    // the result of Echec is not returned, because the frame and the bitmaps still have to be
    // released.
    bool ok = !ecriture.empty() && frame->ecritPng(ecriture.c_str());
    if (!ok)
      ecritures.Echec(sortie, errno);
    else
      ok = ecritures.Termine() < 0;
    // Starts true so that a run without --window is judged on the picture alone.
    bool ouverte = true;
    if (ok && fenetre) {
      ouverte = frame->open();
      if (!ouverte)
        std::fprintf(stderr, "tolv_gallery: no X display for --window (cannot open a window)\n");
      else
        frame->bouclePendant([] { return true; });
    }
    // The frame goes before the bitmap instance, as its views draw from those bitmaps, and while
    // the factory object, the fake interface and the listener still exist.
    frame->forget();
    CGestionBitMap::LiberationInstance();
    return ok && ouverte ? 0 : 1;
  }
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_gallery", [&] { return Principal(argc, argv); });
}
