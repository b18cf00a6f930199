#pragma once
// The main panel's layout as data: every widget with its kind, tag, position
// at the half size (x, y; the toolbar strip's 30 pixels not included) and
// descriptor index, in the order of building.

namespace tolv {

enum GenreWidget {
  kGenreBoutonRotatif,
  kGenreSwitch,
  kGenreSwitchXPos,
  kGenreKick,
  kGenreBoutonLineaire,
  kGenreChoix,
  kGenreComposant2D,
};

// A group of widgets of one kind: tag i sits at (x + pasX * i, y + pasY * i).
struct stGroupePlace {
  GenreWidget genre;
  int tags[6];
  int nombre;
  int x, y, pasX, pasY;
  int descripteur;
};

extern const stGroupePlace kPanneauPrincipal[];
extern const int kNombreGroupesPrincipal;

// Name of a kind in listings ("knob", "switch", ...).
const char* NomGenre(GenreWidget g);

}  // namespace tolv
