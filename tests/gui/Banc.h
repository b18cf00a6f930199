#pragma once
// Shared set-up of the widget tests: an offscreen frame, the plug-in stand-in,
// a recording listener, a factory whose descriptor tables the test fills, and
// strips whose frames are filled with known colours (frame k: red = 10 * k).

#include <cairo.h>

#include <memory>

#include "gui/InterfaceComposantGraphique.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

class CFabriqueTest : public CInterfaceComposantGraphique {
 public:
  using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
  using CInterfaceComposantGraphique::tableAffichageCourbe_;
  using CInterfaceComposantGraphique::tableAfficheTexte_;
  using CInterfaceComposantGraphique::tableBoutonLineaire_;
  using CInterfaceComposantGraphique::tableBoutonRotatif_;
  using CInterfaceComposantGraphique::tableChoix_;
  using CInterfaceComposantGraphique::tableClavierNouveau_;
  using CInterfaceComposantGraphique::tableComposant2D_;
  using CInterfaceComposantGraphique::tableKick_;
  using CInterfaceComposantGraphique::tablePopUp_;
  using CInterfaceComposantGraphique::tableSwitch_;
  using CInterfaceComposantGraphique::tableSwitchXPos_;
  int creationsBoutonRotatif = 0;
  void CreationTypeBoutonRotatif() override { ++creationsBoutonRotatif; }
};

// A strip of `frames` frames of w x h pixels; frame k is opaque (10 * k, 100, 200).
ui::CBitmap* Bande(int w, int h, int frames = 1);
// The colour of pixel (x, y) of an image.
ui::CColor Pixel(cairo_surface_t* image, int x, int y);

struct Banc {
  Banc(int largeur = 800, int hauteur = 600);
  ~Banc();
  ui::CFrame* frame;
  CFonctionsVSTFactices fonctions;
  CInterfaceEffetVst interfaceEffet{&fonctions};
  CEcouteurTest ecouteur;
  std::unique_ptr<CFabriqueTest> fabrique;
  // Bitmaps made by the test, released with the bench.
  ui::CBitmap* garde(ui::CBitmap* b);
  ui::CBitmap* gardees[64] = {};
  int nbrGardees = 0;

  ui::CMouseEventResult presse(double x, double y, int boutons = ui::kLButton);
  ui::CMouseEventResult bouge(double x, double y, int boutons = ui::kLButton);
  ui::CMouseEventResult relache(double x, double y, int boutons = ui::kLButton);
  bool molette(double x, double y, float distance, int boutons = 0);
  int touche(int caractere, int virt = 0, int modificateur = 0);
  // The colour of frame pixel (x, y) in a fresh render.
  ui::CColor rendu(int x, int y);
};

}  // namespace tolv
