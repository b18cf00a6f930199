// The housekeeping between instances: a changed controller map is saved and
// announced by the core that owns it, the other instance reloads it once, and
// nobody wakes anybody again; a processor's core never writes the map; a map
// that cannot be saved stays to be saved, and says so once; the libraries of
// a controller's core follow what another instance changed on disk.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

// The names a library of `c` lists, in the list's order.
std::vector<std::string> Liste(CSyntheVorn& c, int genre) {
  CGestionPreset& b = *c.Bibliotheque(genre);
  std::vector<std::string> noms;
  const int n = b.RetourneNbrListePresetSelect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int k = 0; k < n; ++k) noms.emplace_back(b.RetourneNomPresetListSelect(k)->nom);
  return noms;
}

// The name of a library's current item.
std::string Courant(CSyntheVorn& c, int genre) {
  char nom[64] = {};
  c.Bibliotheque(genre)->RetourneNomPresetCourant(nom);
  return std::string(nom);
}

void Passe(CSyntheVorn& c) {
  for (int t = 0; t < 1000; ++t) c.IdleFunctionNonGUI();
}

// Puts one controller on a slot of map 0 without it counting as a change.
void PoseSansChangement(CSyntheVorn& c, int slot, int controleur) {
  stPlanMidi plan;
  c.PlanMidiCourant(&plan);
  plan.slotControleur[0][slot] = controleur;
  c.InstallePlanMidi(plan);
}

TEST(Entretien, ChangeNoticeWakesTheOtherInstanceOnceAndNeverPingPongs) {
  DossierTemp d;
  auto a = CoeurDemarre(d.Utilisateur(), "", false);  // owns its maps, as a controller's core
  auto b = CoeurDemarre(d.Utilisateur(), "", true);   // a processor's
  ASSERT_NE(a->NumInstance(), b->NumInstance());
  Passe(*a);
  Passe(*b);
  const std::string notice = d.Utilisateur() + "Modif";
  ASSERT_FALSE(std::filesystem::exists(notice));

  a->SetControlMidi(10, 74, -1);
  Passe(*a);  // saves the map and writes the notice
  ASSERT_TRUE(std::filesystem::exists(notice));
  EXPECT_EQ(a->CarteMidiModifiee(), 0);
  Passe(*b);                                             // reads the notice and reloads
  for (int t = 0; t < 30; ++t) b->IdleFunctionNonGUI();  // the new maps reach the maps in use
  EXPECT_EQ(b->GetControlMidi(10, -1), 74);
  EXPECT_EQ(b->CarteMidiModifiee(), 0);    // a reload is not a change of its own
  EXPECT_EQ(b->PrendCarteDisqueLue(), 1);  // its controller is told
  EXPECT_EQ(b->PrendCarteDisqueLue(), 0);

  // From now on any further reload would undo these marks.
  PoseSansChangement(*a, 11, 6);
  PoseSansChangement(*b, 10, 5);
  const auto ecrite = std::filesystem::last_write_time(d.Utilisateur() + "ControlMIDI2");
  for (int p = 0; p < 10; ++p) {
    Passe(*a);
    Passe(*b);
  }
  // Every instance met it: it stays while it is new, for instances that check less often.
  EXPECT_TRUE(std::filesystem::exists(notice));
  const timespec vieux[2] = {{time(nullptr) - CGestionPreset::kVieNotice, 0},
                             {time(nullptr) - CGestionPreset::kVieNotice, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, notice.c_str(), vieux, 0), 0);
  Passe(*a);
  Passe(*b);
  EXPECT_FALSE(std::filesystem::exists(notice));  // ended by the first instance that met itself
  EXPECT_EQ(a->GetControlMidi(11, -1), 6);
  EXPECT_EQ(b->GetControlMidi(10, -1), 5);
  EXPECT_EQ(std::filesystem::last_write_time(d.Utilisateur() + "ControlMIDI2"), ecrite);
  EXPECT_EQ(b->PrendCarteDisqueLue(), 0);

  // A change in the processor's maps (its panel values) is never written: the
  // controller's core, which made it too, owns the file.
  b->SetControlMidi(12, 90, -1);
  for (int p = 0; p < 3; ++p) Passe(*b);
  EXPECT_EQ(std::filesystem::last_write_time(d.Utilisateur() + "ControlMIDI2"), ecrite);
  EXPECT_EQ(kit::LireFichier(d.Utilisateur() + "ControlMIDI2").find("PARAM12#90#"), std::string::npos);
}

// On a file system that keeps whole seconds, two writes of one size within a
// second leave the map file's identity as it was (a freed inode is given
// again). The processor's core reads the file again while its time is too
// near the moment the identity was taken, follows the change, and wakes its
// controller only when the maps differ.
TEST(Entretien, AChangeThatLeavesTheMapFilesIdentityAsItWasIsFollowed) {
  DossierTemp d;
  auto b = CoeurDemarre(d.Utilisateur(), "", true);
  const auto Suit = [&] {
    Passe(*b);
    for (int t = 0; t < 30; ++t) b->IdleFunctionNonGUI();  // the maps read reach the maps in use
  };
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  stPlanMidi plan;
  b->PlanMidiCourant(&plan);
  plan.slotControleur[0][7] = 11;
  ASSERT_TRUE(CSyntheVorn::EcritPlanMidi(fichier.c_str(), plan));
  struct stat avant {};
  ASSERT_EQ(stat(fichier.c_str(), &avant), 0);
  Suit();
  ASSERT_EQ(b->GetControlMidi(7, -1), 11);
  ASSERT_EQ(b->PrendCarteDisqueLue(), 1);

  // Written again in place, one size, and given the time it had.
  std::string texte = kit::LireFichier(fichier);
  const size_t p = texte.find("PARAM7#11#");
  ASSERT_NE(p, std::string::npos);
  texte.replace(p, 10, "PARAM7#14#");
  std::ofstream(fichier, std::ios::binary | std::ios::trunc) << texte;
  const timespec temps[2] = {avant.st_atim, avant.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, fichier.c_str(), temps, 0), 0);
  struct stat apres {};
  ASSERT_EQ(stat(fichier.c_str(), &apres), 0);
  ASSERT_EQ(apres.st_dev, avant.st_dev);
  ASSERT_EQ(apres.st_ino, avant.st_ino);
  ASSERT_EQ(apres.st_size, avant.st_size);
  ASSERT_EQ(apres.st_mtim.tv_sec, avant.st_mtim.tv_sec);
  ASSERT_EQ(apres.st_mtim.tv_nsec, avant.st_mtim.tv_nsec);
  Suit();
  EXPECT_EQ(b->GetControlMidi(7, -1), 14);
  EXPECT_EQ(b->PrendCarteDisqueLue(), 1);
  // Read again, the same maps: nothing changes and nobody is woken.
  Suit();
  EXPECT_EQ(b->GetControlMidi(7, -1), 14);
  EXPECT_EQ(b->PrendCarteDisqueLue(), 0);
}

TEST(Entretien, MapThatCannotBeSavedStaysMarkedAndAnnouncesNothing) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  std::filesystem::create_directories(d.Utilisateur() + "ControlMIDI2");  // its place is taken
  c->SetControlMidi(3, 20, -1);
  Passe(*c);
  EXPECT_EQ(c->CarteMidiModifiee(), 1);
  EXPECT_FALSE(std::filesystem::exists(d.Utilisateur() + "Modif"));
  // The failure is told once (the processor sends it to the editor), not at every retry.
  EXPECT_EQ(c->PrendEchecEcriture(), kEchecCarteMidi);
  Passe(*c);
  EXPECT_EQ(c->PrendEchecEcriture(), kEchecAucun);
  std::filesystem::remove(d.Utilisateur() + "ControlMIDI2");
  Passe(*c);
  EXPECT_EQ(c->CarteMidiModifiee(), 0);
  EXPECT_TRUE(std::filesystem::exists(d.Utilisateur() + "ControlMIDI2"));
  // A later change that cannot be saved is told again.
  std::filesystem::remove(d.Utilisateur() + "ControlMIDI2");
  std::filesystem::create_directories(d.Utilisateur() + "ControlMIDI2");
  c->SetControlMidi(4, 21, -1);
  Passe(*c);
  EXPECT_EQ(c->PrendEchecEcriture(), kEchecCarteMidi);
}

// Stores run by the processor's blocks (host automation, editor edits) leave
// the libraries alone; a housekeeping pass where the engine can be taken
// without a block being heard brings them where the controller's core, which
// has no audio thread, puts them at once.
TEST(Entretien, ProcessorLibrariesCatchUpWithTheStoresAtTheNextPass) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();  // the start-up's reprogramming
  for (CSyntheVorn* c : {processeur.get(), controleur.get()})
    CopieChamp(c->ProgrammeCourant().infoLayers[5].nom, 64, "Layer F");
  CGestionPreset& layers = *processeur->Bibliotheque(41);
  const std::string nomAvant = layers.RetourneNomChampCourant(kChampNom);
  const int triAvant = processeur->RetourneTriCourant(24, kNiveauGroupe);

  controleur->setParameter(240, 3.0f);
  controleur->setParameter(257, 5.0f / 8.0f + 1.0f / 16.0f);
  ASSERT_NE(controleur->RetourneTriCourant(24, kNiveauGroupe), triAvant);
  ASSERT_STREQ(controleur->Bibliotheque(41)->RetourneNomChampCourant(kChampNom), "Layer F");

  std::vector<float> l(64), r(64);
  float* s[2] = {l.data(), r.data()};
  processeur->ParametreHote(240, 3.0f);
  processeur->ParametreEditeur(257, 5.0f / 8.0f + 1.0f / 16.0f);
  processeur->processReplacing(nullptr, s, 64);
  EXPECT_EQ(processeur->LayerCourant(), 5);
  EXPECT_EQ(processeur->RetourneTriCourant(24, kNiveauGroupe), triAvant);
  EXPECT_EQ(layers.RetourneNomChampCourant(kChampNom), nomAvant);

  // While blocks render and no fade holds the output silent, a pass leaves
  // them be: taking the engine for them could cost a block that is heard.
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  EXPECT_EQ(processeur->RetourneTriCourant(24, kNiveauGroupe), triAvant);
  // Once the blocks have stopped (20 ticks), the next 10-tick pass brings them.
  for (int t = 0; t < 20; ++t) processeur->IdleFunctionNonGUI();
  EXPECT_EQ(processeur->RetourneTriCourant(24, kNiveauGroupe),
            controleur->RetourneTriCourant(24, kNiveauGroupe));
  EXPECT_STREQ(layers.RetourneNomChampCourant(kChampNom), "Layer F");
  EXPECT_EQ(processeur->InfoBibliotheque(2), &processeur->ProgrammeCourant().infoLayers[5]);
}

// An A/B switch run by the processor's blocks: the libraries take the other
// program's tag records and tag texts at the same pass as the other stores'
// requests.
TEST(Entretien, ProcessorLibrariesFollowTheABSwitchAtTheNextPass) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  ZoneChunk_2_0& z = processeur->Zone();
  CopieChamp(z.programmes[0].infoProgramme.nom, 64, "Program A");
  CopieChamp(z.programmes[1].infoProgramme.nom, 64, "Program B");
  z.programmes[1].infoProgramme.usine = 1;
  CGestionPreset& programmes = *processeur->Bibliotheque(1);
  const std::string nomAvant = programmes.RetourneNomChampCourant(kChampNom);

  std::vector<float> l(64), r(64);
  float* s[2] = {l.data(), r.data()};
  processeur->ParametreEditeur(481, 1.0f);
  processeur->processReplacing(nullptr, s, 64);
  ASSERT_GE(z.selecteurAB, 0.5f);
  EXPECT_EQ(programmes.RetourneNomChampCourant(kChampNom), nomAvant);
  for (int t = 0; t < 30; ++t) processeur->IdleFunctionNonGUI();
  EXPECT_EQ(processeur->InfoBibliotheque(0), &z.programmes[1].infoProgramme);
  EXPECT_STREQ(programmes.RetourneNomChampCourant(kChampNom), "Program B");
  EXPECT_EQ(processeur->RetourneUsineCourant(1), 1);
}

// The processor's current layer moves on its audio thread: by the keyboard
// selection (a host value, an editor edit, the full reprogramming of a
// program swapped in, which re-stores the program's selection) and by the
// editor's layer selection. Whichever moved it, the layer library takes that
// layer's tag record and tags at the next pass, with the other stores' requests.
TEST(Entretien, ProcessorLayerLibraryFollowsTheCurrentLayerAtTheNextPass) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  ParamProgramme_2_0 recu = processeur->ProgrammeCourant();
  for (int k = 0; k < kNbrLayers; ++k) {
    const char lettre[2] = {static_cast<char>('A' + k), '\0'};
    CopieChamp(processeur->ProgrammeCourant().infoLayers[k].nom, 64,
               (std::string("Layer ") + lettre).c_str());
    CopieChamp(recu.infoLayers[k].nom, 64, (std::string("Received ") + lettre).c_str());
  }
  EcritFlottant(recu, kPosSelectUpperFlottant, 1.0f);  // UPPER
  EcritFlottant(recu, kPosSelectLowerFlottant, 0.0f);
  CGestionPreset& layers = *processeur->Bibliotheque(41);
  const int selection[kNbrLayers] = {0, 0, 0, 0, 0, 1, 0, 0};

  struct Route {
    const char* quoi;
    std::function<void()> fait;
    int layer;
    const char* nom;
  };
  const Route routes[] = {
      {"host UPPER", [&] { processeur->ParametreHote(149, 1.0f); }, 7, "Layer H"},
      {"editor LOWER", [&] { processeur->ParametreEditeur(150, 1.0f); }, 0, "Layer A"},
      {"editor LOWER off", [&] { processeur->ParametreEditeur(150, 0.0f); }, 7, "Layer H"},
      {"layer selection", [&] { processeur->SelectionEditeur(5, selection); }, 5, "Layer F"},
      {"host LOWER", [&] { processeur->ParametreHote(150, 1.0f); }, 0, "Layer A"},
      {"program with UPPER", [&] { processeur->ProgrammeRecu(&recu); }, 7, "Received H"},
  };
  std::vector<float> l(512), r(512);
  float* s[2] = {l.data(), r.data()};
  for (const Route& route : routes) {
    SCOPED_TRACE(route.quoi);
    const InfoPreset* avant = processeur->InfoBibliotheque(2);
    route.fait();
    processeur->processReplacing(nullptr, s, 512);
    EXPECT_EQ(processeur->InfoBibliotheque(2), avant);  // the blocks leave the library alone
    // A swap waits for the fade's silence; its reprogramming runs at the next frame start.
    for (int b = 0; b < 40; ++b) processeur->processReplacing(nullptr, s, 512);
    ASSERT_EQ(processeur->LayerCourant(), route.layer);
    for (int t = 0; t < 30; ++t) processeur->IdleFunctionNonGUI();
    EXPECT_EQ(processeur->InfoBibliotheque(2), &processeur->ProgrammeCourant().infoLayers[route.layer]);
    EXPECT_STREQ(layers.RetourneNomChampCourant(kChampNom), route.nom);
  }
}

// Another instance saved programs: the rescan after its notice finds the
// current program among them (by name, as it has no identifier yet) and
// writes the item's number and identifier into the live record.
TEST(Entretien, RescanFindsTheCurrentProgramAmongItemsAnotherInstanceSaved) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  InfoPreset& info = processeur->ProgrammeCourant().infoProgramme;
  CopieChamp(info.nom, 64, "Item 3");
  CopieChamp(info.banque, 64, "Odd");
  info.numero = -1;
  info.identificateur = 0;

  auto autre = CoeurDemarre(d.Utilisateur(), "", false);
  int numero = -1, identificateur = -1;
  for (int i = 0; i < 6; ++i) {
    const std::string nom = "Item " + std::to_string(i);
    autre->ChangeNomPreset(1, nom.c_str());
    autre->ChangeNomBanque(1, i % 2 ? "Odd" : "Even");
    ASSERT_EQ(autre->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
    if (i == 3) {
      numero = autre->ProgrammeCourant().infoProgramme.numero;
      identificateur = autre->ProgrammeCourant().infoProgramme.identificateur;
    }
  }
  ASSERT_GT(identificateur, 0);
  ASSERT_EQ(processeur->Bibliotheque(1)->RetourneNombrePresetTotal(), 0);

  Passe(*processeur);  // reads the notice and rescans
  EXPECT_EQ(processeur->Bibliotheque(1)->RetourneNombrePresetTotal(), 6);
  EXPECT_EQ(processeur->InfoBibliotheque(0), &info);
  EXPECT_STREQ(info.nom, "Item 3");
  EXPECT_EQ(info.numero, numero);
  EXPECT_EQ(info.identificateur, identificateur);
}

// One instance's processor and controller beside another instance that
// saves, renames and deletes items of the three libraries. After every
// notice the processor's core reads the folders again (its 1,000th tick) and
// tells its controller what its libraries hold; the controller's core reads
// them too only when it holds something else (not after its own saves, nor
// after a map's notice), lists what the other saved and keeps its own
// current items, though the new ones sort before them.
TEST(Entretien, TheControllersLibrariesFollowWhatAnotherInstanceChanged) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
  auto autre = CoeurDemarre(d.Utilisateur(), "", false);  // the other instance's controller
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};
  const auto Tout = [&](CSyntheVorn& c, const std::string& nom) {
    for (int genre : kGenres) {
      c.ChangeNomPreset(genre, nom.c_str());
      c.ChangeNomBanque(genre, "Shared");
      c.ChangeNomAuteur(genre, "Both");
      c.ChangeNomType(genre, "Lead");
      c.ChangeNomGenre(genre, "Pop");
      c.ChangeNomFeeling(genre, "Warm");
      c.ChangeNomProjet(genre, "Live");
      ASSERT_EQ(c.NouveauPreset(genre, 0), CGestionPreset::kSauveOk) << genre;
    }
  };

  uint64_t disque[3] = {};
  // This instance's own saves are new to its processor, not to its controller.
  Tout(*controleur, "Mine");
  Passe(*processeur);
  ASSERT_TRUE(processeur->PrendBibliothequesLues(disque));
  EXPECT_FALSE(processeur->PrendBibliothequesLues(disque));
  EXPECT_FALSE(controleur->SuitBibliothequesDisque(disque));
  Passe(*processeur);  // meets its own mark: the notices end
  EXPECT_FALSE(processeur->PrendBibliothequesLues(disque));

  size_t avant[3];
  for (int k = 0; k < 3; ++k) avant[k] = Liste(*controleur, kGenres[k]).size();
  Tout(*autre, "Lost One");
  for (int k = 0; k < 3; ++k) ASSERT_EQ(Liste(*controleur, kGenres[k]).size(), avant[k]);
  Passe(*processeur);
  ASSERT_TRUE(processeur->PrendBibliothequesLues(disque));
  EXPECT_TRUE(controleur->SuitBibliothequesDisque(disque));
  for (int genre : kGenres) {
    SCOPED_TRACE(genre);
    const std::vector<std::string> noms = Liste(*controleur, genre);
    EXPECT_NE(std::find(noms.begin(), noms.end(), "Lost One"), noms.end());
    EXPECT_EQ(noms.size(), avant[genre == 1 ? 0 : (genre == 24 ? 1 : 2)] + 1);
    EXPECT_EQ(Courant(*controleur, genre), "Mine");
  }
  EXPECT_STREQ(controleur->ProgrammeCourant().infoProgramme.nom, "Mine");
  EXPECT_FALSE(controleur->SuitBibliothequesDisque(disque));  // told twice: nothing new the second time

  // A renamed program and a deleted pattern, seen alike.
  const int numero = autre->ProgrammeCourant().infoProgramme.numero;
  ASSERT_EQ(autre->RenameChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Lost One",
                               "Found One", numero),
            0);
  ASSERT_EQ(Liste(*autre, 1), std::vector<std::string>{"Found One"});
  const CGestionPreset& motifs = *autre->Bibliotheque(24);
  ASSERT_EQ(autre->EffacePreset(24, motifs.RetourneGroupeCourant(kNiveauSousGroupe),
                                motifs.RetourneGroupeCourant(kNiveauGroupe), motifs.RetournePresetCourant()),
            0);
  Passe(*processeur);
  ASSERT_TRUE(processeur->PrendBibliothequesLues(disque));
  EXPECT_TRUE(controleur->SuitBibliothequesDisque(disque));
  const auto Tient = [&](int genre, const char* nom) {
    const std::vector<std::string> noms = Liste(*controleur, genre);
    return std::find(noms.begin(), noms.end(), nom) != noms.end();
  };
  EXPECT_TRUE(Tient(1, "Found One"));
  EXPECT_FALSE(Tient(1, "Lost One"));
  EXPECT_FALSE(Tient(24, "Lost One"));
  EXPECT_TRUE(Tient(41, "Lost One"));
  EXPECT_EQ(Courant(*controleur, 1), "Mine");
  EXPECT_EQ(Courant(*controleur, 24), "Mine");

  // A map's notice makes the processor read the folders again: nothing new.
  autre->SetControlMidi(10, 74, -1);
  Passe(*autre);
  ASSERT_TRUE(std::filesystem::exists(d.Utilisateur() + "Modif"));
  Passe(*processeur);
  ASSERT_TRUE(processeur->PrendBibliothequesLues(disque));
  EXPECT_FALSE(controleur->SuitBibliothequesDisque(disque));
}

// Another instance deletes items of the three libraries (an item, the items of
// a tag value, a group) and sets favourites while this instance's controller
// sets others: each delete and each favourite change is a notice of its own,
// after which this instance's processor reads the folders again and its
// controller follows. Both instances' favourites stay; the controller keeps
// its current items where they still exist; a current item deleted in the
// other instance stays the program in place, under its own name, with no
// other item of the lists checked or named for it.
TEST(Entretien, DeletesAndFavouritesOfAnotherInstanceReachThisOnesProcessorAndController) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
  auto autre = CoeurDemarre(d.Utilisateur(), "", false);  // the other instance's controller
  for (int t = 0; t < 10; ++t) processeur->IdleFunctionNonGUI();
  constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};
  const auto Noms = [](CSyntheVorn& c, int genre) {
    std::vector<std::string> noms = Liste(c, genre);
    std::sort(noms.begin(), noms.end());
    return noms;
  };
  const auto Numero = [](CSyntheVorn& c, int genre, const char* nom) {
    CGestionPreset& b = *c.Bibliotheque(genre);
    const int n = b.RetourneNbrListePresetSelect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int k = 0; k < n; ++k)
      if (std::strcmp(b.RetourneNomPresetListSelect(k)->nom, nom) == 0)
        return b.RetourneNumPresetListSelect(k);
    return -1;
  };
  const auto Sauve = [](CSyntheVorn& c, int genre, const char* nom, const char* banque, const char* type) {
    c.ChangeNomPreset(genre, nom);
    c.ChangeNomBanque(genre, banque);
    c.ChangeNomType(genre, type);
    ASSERT_EQ(c.NouveauPreset(genre, 0), CGestionPreset::kSauveOk) << genre << " " << nom;
  };
  uint64_t disque[3] = {};
  // This instance's processor at its 1,000th tick, and its controller told.
  const auto Suit = [&] {
    Passe(*processeur);
    return processeur->PrendBibliothequesLues(disque) && controleur->SuitBibliothequesDisque(disque);
  };
  for (int genre : kGenres) {
    Sauve(*controleur, genre, "Mine", "Shared", "Lead");
    for (const char* nom : {"Doomed", "Keep", "Lost One", "Pad One", "Pad Two"})
      Sauve(*autre, genre, nom, "Shared", std::strncmp(nom, "Pad", 3) == 0 ? "Pad" : "Lead");
    Sauve(*autre, genre, "Gone A", "Gone", "Lead");
    Sauve(*autre, genre, "Gone B", "Gone", "Lead");
  }
  ASSERT_TRUE(Suit());
  Passe(*processeur);  // meets its own mark: the notices end
  for (int genre : kGenres) {
    ASSERT_EQ(Noms(*controleur, genre).size(), 8u) << genre;
    ASSERT_EQ(Courant(*controleur, genre), "Mine");
  }

  // Each delete alone, as the other instance's editor makes it.
  const struct {
    const char* quoi;
    std::vector<std::string> partis;
    std::function<int(CSyntheVorn&, int)> efface;
  } effacements[] = {
      {"an item",
       {"Lost One"},
       [&](CSyntheVorn& c, int genre) {
         CGestionPreset& b = *c.Bibliotheque(genre);
         b.MiseAJourIndexCourant(Numero(c, genre, "Lost One"));
         return c.EffacePreset(genre, b.RetourneGroupeCourant(kNiveauSousGroupe),
                               b.RetourneGroupeCourant(kNiveauGroupe), b.RetournePresetCourant());
       }},
      {"a tag value's items",
       {"Pad One", "Pad Two"},
       [](CSyntheVorn& c, int genre) {
         return c.EffaceChamp(genre, kChampType, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Pad",
                              -1);
       }},
      {"a group",
       {"Gone A", "Gone B"},
       [](CSyntheVorn& c, int genre) {
         c.ChangementTriGroupe(genre, kNiveauGroupe, 0);  // the sort menu's "Bank Name"
         CGestionPreset& b = *c.Bibliotheque(genre);
         for (int g = 0; g < b.RetourneNombreGroupe(kNiveauGroupe, 0); ++g) {
           char sousGroupe[64] = {}, groupe[64] = {};
           b.RetourneNomGroupe(sousGroupe, groupe, 0, g);
           if (std::strcmp(groupe, "Gone") == 0)
             return genre == kTypeProgrammes ? c.EffaceBanque(kNiveauGroupe, g)
                                             : b.EffaceBanque(kNiveauGroupe, g);
         }
         return -1;
       }},
      // This instance's current item.
      {"the other's current item",
       {"Doomed"},
       [&](CSyntheVorn& c, int genre) {
         return c.EffaceChamp(genre, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              Numero(c, genre, "Doomed"));
       }},
  };
  std::vector<std::string> restent[3];
  for (int k = 0; k < 3; ++k) restent[k] = Noms(*controleur, kGenres[k]);
  for (const auto& e : effacements) {
    for (int k = 0; k < 3; ++k) {
      const int genre = kGenres[k];
      SCOPED_TRACE(std::to_string(genre) + " " + e.quoi);
      if (e.partis[0] == "Doomed") {
        // Picked in this instance's editor: it plays.
        controleur->LecturePresetMaj(genre, Numero(*controleur, genre, "Doomed"));
        ASSERT_EQ(Courant(*controleur, genre), "Doomed");
      }
      ASSERT_EQ(e.efface(*autre, genre), 0);
      for (const std::string& nom : e.partis)
        restent[k].erase(std::find(restent[k].begin(), restent[k].end(), nom));
      ASSERT_TRUE(Suit());
      // (The other instance's loads after its deletes may file the pattern and layers of its programs.)
      const std::vector<std::string> noms = Noms(*controleur, genre);
      EXPECT_EQ(Noms(*processeur, genre), noms);
      for (const std::string& nom : e.partis) EXPECT_EQ(std::count(noms.begin(), noms.end(), nom), 0) << nom;
      for (const std::string& nom : restent[k])
        EXPECT_EQ(std::count(noms.begin(), noms.end(), nom), 1) << nom;
      if (e.partis[0] != "Doomed") {
        EXPECT_EQ(Courant(*controleur, genre), "Mine");
        continue;
      }
      // What plays is as it was, named as it is; no listed item stands for it.
      EXPECT_STREQ(controleur->InfoEditee(genre)->nom, "Doomed");
      EXPECT_EQ(Courant(*controleur, genre), "-");
      EXPECT_EQ(controleur->RetournePresetCourant(genre), -1);
      if (genre == kTypeProgrammes) {
        // "Preset UP" from there: the last item of the sub-group it stays on.
        const CGestionPreset& b = *controleur->Bibliotheque(genre);
        const int n = b.RetourneNombrePresetCourant();
        const int dernier = b.SelectionPreset(b.RetourneGroupeCourant(kNiveauSousGroupe),
                                              b.RetourneGroupeCourant(kNiveauGroupe), n - 1);
        ASSERT_GE(dernier, 0);
        controleur->ParametreEditeur(126, 1.0f);
        controleur->ParametreEditeur(126, 0.0f);
        controleur->IdleFunctionNonGUI();
        EXPECT_EQ(controleur->RetournePresetCourant(genre), n - 1);
        EXPECT_EQ(controleur->InfoEditee(genre)->numero, dernier);
      }
      // Picked again from the lists, an item there plays.
      controleur->LecturePresetMaj(genre, Numero(*controleur, genre, "Mine"));
      EXPECT_EQ(Courant(*controleur, genre), "Mine");
      EXPECT_STREQ(controleur->InfoEditee(genre)->nom, "Mine");
    }
  }

  // Favourites: the other instance stars "Keep", then this one "Mine" before
  // it heard of the other's; both stay, and each instance's lists show both.
  for (int genre : kGenres) {
    SCOPED_TRACE(genre);
    const int garde = Numero(*autre, genre, "Keep"), mien = Numero(*controleur, genre, "Mine");
    ASSERT_EQ(
        autre->ChangeNomChamp(genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, garde),
        0);
    ASSERT_EQ(controleur->ChangeNomChamp(genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         1, mien),
              0);
    ASSERT_TRUE(Suit());
    const std::string fichier = d.Utilisateur() +
                                (genre == kTypeSequences ? "Sequencer/"
                                 : genre == kTypeLayers  ? "Layer/"
                                                         : "") +
                                "Favorite";
    const std::string lignes = kit::LireFichier(fichier);
    for (int n : {garde, mien})
      EXPECT_NE(lignes.find("!NUM#" + std::to_string(n) + "#"), std::string::npos) << lignes;
    for (CSyntheVorn* c : {processeur.get(), controleur.get()})
      for (int n : {garde, mien})
        EXPECT_EQ(c->Bibliotheque(genre)->RetourneIndexChampCourant(kChampFavori, n), 1) << n;
    // Unstarred by the other instance, once it read the folder again: gone from this one's lists too.
    autre->SuitBibliothequesDisque(disque);
    ASSERT_EQ(
        autre->ChangeNomChamp(genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, mien),
        0);
    ASSERT_TRUE(Suit());
    EXPECT_EQ(controleur->Bibliotheque(genre)->RetourneIndexChampCourant(kChampFavori, mien), 0);
    EXPECT_EQ(controleur->Bibliotheque(genre)->RetourneIndexChampCourant(kChampFavori, garde), 1);
  }
}

}  // namespace
}  // namespace tolv::essai
