// Renders the editor with the preset browser open over a long library (40
// factory and 300 user programs, some marked favourite, some rejected) at
// the 100 % and 50 % sizes, from the bitmaps of a resource folder (made by
// tolv_artwork), into browser_100.png and browser_50.png; then the same
// window with the delete confirmation box open, into browser_100_confirm.png
// and browser_50_confirm.png. Once the four are written, it prints for each
// size the confirmation box's rectangle in window pixels:
//
//     # 100% window 2048 x 1350 box 1019 380 600 120
//
//     tolv_snapshot_browser <resource folder> <output folder>
//
// The library lives in a temporary folder under $TMPDIR, removed at the end
// and when the tool is interrupted (tools/Interruption.h); the browser
// is in browse mode with two presets selected, its list scrolled to where
// the user presets meet the factory ones. A picture that cannot be written
// is named with the reason, and the run removes what it wrote.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tools/DossiersSnapshot.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

namespace {

constexpr int kUsine = 40, kUtilisateur = 300;

// Scrolls the preset list so that entry `premiere` is its top row.
void Defile(BancNavigateur& b, int premiere) {
  CViewPreset* vue = b.edit->viewPreset();
  const stPanneau& p = b.edit->panneau(SyntheVornEdit::kViewPreset);
  const CRect r = vue->RectLigne(6, 3);
  for (int essai = 0; essai < 1000 && vue->Listes().DebutListe(6) != premiere; ++essai) {
    const int avant = vue->Listes().DebutListe(6);
    b.frame->onWheel(CPoint(r.left + 3 + p.gauche, r.top + 3 + p.haut), kMouseWheelAxisY,
                     premiere < avant ? 1.f : -1.f, 0);
    if (vue->Listes().DebutListe(6) == avant) break;
  }
}

// What a size gave: its line, or the file (or the library's folder) that
// could not be written and why, or none of them when the window could not be
// set up.
struct stRendu {
  std::string ligne, echec, bibliotheque;
  int erreur = 0;
};

stRendu Rendu(const std::string& sortie, int taille, const char* nom, tolv::outils::CEcritures& ecritures) {
  stRendu r;
  const tolv::outils::CDossierTemporaire temporaire("tolv-snapshot-browser-");
  if (temporaire.Chemin().empty()) return r;
  const std::string racine = temporaire.Chemin() + "/";
  errno = 0;
  if (!EcritBibliothequeLongue(racine, kUsine, kUtilisateur)) {
    r.bibliotheque = temporaire.Chemin();
    r.erreur = errno;
    return r;
  }
  BancNavigateur b(racine, taille);
  // The keyboard panel under the main panel, as the plug-in's first display update shows it.
  b.edit->MontrePanneau(SyntheVornEdit::kClavier);
  // Favourites and rejects among the presets around the first factory one.
  b.edit->OpenViewPreset(1);
  b.fonctions.setParameterAutomated(400, 1.f);
  const CListesPreset& l = b.edit->viewPreset()->Listes();
  int usine = 0;
  while (usine < l.NbrPreset() && l.Preset(usine)->numero >= 1000) ++usine;
  const int haut = usine > 8 ? usine - 8 : 0;
  for (int k = 0; k < CListesPreset::kNbrLignes && haut + k < l.NbrPreset(); ++k) {
    const int favori = k % 5 == 1 ? 1 : (k % 5 == 3 ? -1 : 0);
    if (favori)
      b.coeur.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, favori,
                             l.Preset(haut + k)->numero);
  }
  b.edit->viewPreset()->InitTablePreset(1);
  b.edit->idle();
  Defile(b, haut);
  b.Clic(b.edit->viewPreset()->RectLigne(6, 2));
  b.Clic(b.edit->viewPreset()->RectLigne(6, 4), kLButton | kControl);
  Defile(b, haut);
  b.edit->idle();
  // Writes the frame's picture as browser_<nom><suffixe>.png; false, the failure in `r`, when it cannot.
  auto photo = [&](const char* suffixe) {
    const std::string chemin = sortie + "/browser_" + nom + suffixe + ".png";
    errno = 0;
    const std::string ecriture = ecritures.Chemin(chemin);
    if (ecriture.empty() || !b.frame->ecritPng(ecriture.c_str())) {
      r.echec = chemin;
      r.erreur = errno;
      return false;
    }
    return true;
  };
  if (!photo("")) return r;
  // The delete confirmation of a user preset, asked from the right-click menu.
  b.Clic(b.edit->viewPreset()->RectLigne(6, 3), kRButton);
  b.Clic(b.edit->viewPreset()->RectEffacer());
  if (!b.edit->viewPreset()->ConfirmEffacer()) return r;
  if (!photo("_confirm")) return r;
  const stPanneau& p = b.edit->panneau(SyntheVornEdit::kViewPreset);
  const CRect boite = b.edit->viewPreset()->RectBoite();
  const CRect fenetre = b.edit->getTailleImage();
  char ligne[128];
  std::snprintf(ligne, sizeof ligne, "# %s%% window %d x %d box %d %d %d %d\n", nom,
                static_cast<int>(fenetre.getWidth()), static_cast<int>(fenetre.getHeight()),
                static_cast<int>(boite.left) + p.gauche, static_cast<int>(boite.top) + p.haut,
                static_cast<int>(boite.getWidth()), static_cast<int>(boite.getHeight()));
  r.ligne = ligne;
  return r;
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("tolv_snapshot_browser",
                                     "usage: tolv_snapshot_browser <resource folder> <output folder>\n");
  const int code = ligne.Controle(argc, argv, {}, 2, 2);
  if (code >= 0) return code;
  const std::string sortie = ligne.Arguments()[1];
  for (const char* nom : {"100", "100_confirm", "50", "50_confirm"}) {
    const int refus =
        tolv::outils::RefuseSortieRessource(ligne, sortie + "/browser_" + nom + ".png", ligne.Arguments()[0]);
    if (refus >= 0) return refus;
  }
  tolv::outils::CEcritures ecritures(ligne);
  const int pret = tolv::outils::PrepareDossiersSnapshot(ligne, ligne.Arguments()[0], sortie, ecritures);
  if (pret >= 0) return pret;
  std::vector<std::string> cibles;
  for (const char* nom : {"100", "100_confirm", "50", "50_confirm"})
    cibles.push_back(sortie + "/browser_" + nom + ".png");
  const int place = ecritures.Controle(cibles);
  if (place >= 0) return place;
  // The lines are printed once every picture they describe is written.
  std::string lignes;
  for (const auto& [taille, nom] : {std::pair<int, const char*>{0, "100"}, {4, "50"}}) {
    const stRendu r = Rendu(sortie, taille, nom, ecritures);
    if (!r.echec.empty()) return ecritures.Echec(r.echec, r.erreur);
    if (r.ligne.empty()) {
      ecritures.Abandonne();
      if (!r.bibliotheque.empty())
        std::fprintf(stderr, "tolv_snapshot_browser: cannot write the preset library it shows into %s: %s\n",
                     r.bibliotheque.c_str(), r.erreur != 0 ? std::strerror(r.erreur) : "write error");
      else
        std::fprintf(stderr, "tolv_snapshot_browser: cannot render the %s%% size into %s\n", nom,
                     sortie.c_str());
      return 1;
    }
    lignes += r.ligne;
  }
  if (ecritures.Termine() >= 0) return 1;
  std::fputs(lignes.c_str(), stdout);
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_snapshot_browser", [&] { return Principal(argc, argv); });
}
