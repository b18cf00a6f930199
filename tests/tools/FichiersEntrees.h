#pragma once
// The inputs the tools' bad-input table gives them, made in a temporary folder
// of their own (removed with it): processor states and files that are not
// one, notes files, bundles that hold no VST 3 module and resource folders
// with bitmaps missing, cut short or of another size.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/state/ZoneChunk.h"
#include "editor/ListeBitmaps.h"
#include "host/signal/SignalKit.h"
#include "tests/kit/DossierTemp.h"

namespace tolv::test {

class CFichiersEntrees {
  CDossierTemp temp_;  // first: everything else is made in it

 public:
  using Octets = std::vector<uint8_t>;

  // States: valid ones (this layout, the other byte order, the older layout
  // behind a VST 2 header, in a VST 3 preset file) and ones that are not.
  std::string etat, etatInverse, etatVst2Ancien, etatPreset;
  std::string presetSansEtat, enveloppeFausse, etatLong, nomBinaire, vide, dechet, wav;
  std::string notes, notesBinaires, notesLongues, notesBom;
  std::string texte, dossierVide, pasElf, coupee, renomme, copie;
  std::string fond, partiel, manquant, coupe;
  // A copy of the resource folder (its own files, which an output refused or
  // not may overwrite), and the resources with the background replaced by a
  // smaller bitmap (`petit`, of `taillePetit`, where `tailleFond` is drawn).
  std::string copieRessources, tailleFausse, taillePetit, tailleFond;

  // `ressources`: the folder of bitmaps tolv_artwork draws; `bundle`: a built bundle X.vst3.
  CFichiersEntrees(const std::string& ressources, const std::string& bundle) : temp_("tolv-entrees-") {
    namespace fs = std::filesystem;
    const std::string& d = temp_.Chemin();
    // A state whose program B ("Warm Pad") plays, and its name in program A.
    auto zone = std::make_unique<ZoneChunk_2_0>();
    std::memset(zone.get(), 0, sizeof *zone);
    zone->version = 1.02f;
    zone->selecteurAB = 1.0f;
    std::strcpy(zone->programmes[0].infoProgramme.nom, "Cold Lead");
    std::strcpy(zone->programmes[1].infoProgramme.nom, "Warm Pad");
    std::strcpy(zone->programmes[1].infoProgramme.auteur, "Tolv");
    Octets brut(sizeof *zone);
    std::memcpy(brut.data(), zone.get(), brut.size());
    etat = Ecrit("etat", brut);
    // The same in the other byte order: the version and the selector reversed, the texts as they are.
    Octets inverse = brut;
    for (size_t o : {size_t{0}, offsetof(ZoneChunk_2_0, selecteurAB)})
      std::reverse(&inverse[o], &inverse[o + 4]);
    etatInverse = Ecrit("etat_inverse", inverse);
    // The older layout as the VST 2 version stored it, behind its header: program A ("Old Strings") plays.
    Octets ancien(kTailleZoneAncienne, 0);
    const float un = 1.0f;
    std::memcpy(ancien.data(), &un, 4);
    std::strcpy(reinterpret_cast<char*>(&ancien[4 + 4 * kPosAncienInfoProgramme]), "Old Strings");
    etatVst2Ancien = Ecrit("etat_vst2_ancien", EnveloppeVst2(ancien, ancien.size()));
    etatPreset = Ecrit("etat.vstpreset", PresetVst3(brut, "Comp"));
    presetSansEtat = Ecrit("controleur.vstpreset", PresetVst3(brut, "Cont"));
    enveloppeFausse = Ecrit("enveloppe_fausse", EnveloppeVst2(brut, brut.size() + 1));
    Octets plus = brut;
    plus.push_back(0);
    etatLong = Ecrit("etat_long", plus);
    Octets binaire = brut;
    std::memcpy(&binaire[offsetof(ZoneChunk_2_0, programmes) + offsetof(ParamProgramme_2_0, infoProgramme)],
                "\x1b[2J\x07", 5);
    nomBinaire = Ecrit("nom_binaire", binaire);
    vide = Ecrit("vide", {});
    dechet = Ecrit("dechet", Octets(4096, 'x'));
    // A WAV file longer than a state (48,058 bytes).
    wav = d + "/son.wav";
    const std::vector<float> son(6000, 0.25f);
    kit::EcrireWav(wav, son.data(), son.data(), son.size(), 48000);

    // Notes files: a line of binary bytes, a long line, one after a byte-order mark.
    notes = EcritTexte("notes.txt", "60 0 0.1\n");
    notesBinaires = EcritTexte("notes_binaires.txt", "60 0 0.1\n\x01\x02\x1b[31m 0 1\n");
    notesLongues = EcritTexte("notes_longues.txt", "60 0 0.1\n" + std::string(100000, 'x') + "\n");
    notesBom = EcritTexte("notes_bom.txt",
                          "\xEF\xBB\xBF"
                          "60 0 0.1\n");

    // What is no VST 3 bundle: a text file, an empty folder, a .so that is no
    // ELF file, a library cut short, and the bundle renamed (its .so keeps the old name).
    texte = EcritTexte("lisez-moi.txt", "not a plug-in\n");
    dossierVide = d + "/Vide.vst3";
    fs::create_directories(dossierVide);
    pasElf = EcritTexte("PasElf.so", "#!/bin/sh\n");
    renomme = d + "/Renomme.vst3";
    fs::create_directories(renomme + "/Contents/x86_64-linux");
    const std::string so = fs::path(bundle).stem().string() + ".so";
    fs::create_symlink(bundle + "/Contents/x86_64-linux/" + so, renomme + "/Contents/x86_64-linux/" + so);
    // The bundle's library cut short: an ELF header, and nothing a loader can map.
    std::ifstream bibliotheque(bundle + "/Contents/x86_64-linux/" + so, std::ios::binary);
    std::string debut(4096, '\0');
    bibliotheque.read(debut.data(), static_cast<std::streamsize>(debut.size()));
    coupee = EcritTexte("Coupee.so", debut);
    // A copy of the bundle, which an output refused or not may overwrite.
    copie = d + "/Copie.vst3";
    fs::create_directories(copie + "/Contents/x86_64-linux");
    fs::copy_file(bundle + "/Contents/x86_64-linux/" + so, copie + "/Contents/x86_64-linux/Copie.so");

    // Resource folders: the background alone; every bitmap but one missing and one cut short.
    fond = d + "/fond";
    fs::create_directories(fond);
    fs::create_symlink(ressources + "/bmp09999.png", fond + "/bmp09999.png");
    partiel = d + "/partiel";
    fs::create_directories(partiel);
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(ressources))
      if (e.path().extension() == ".png") noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    for (const std::string& n : noms) fs::create_symlink(ressources + "/" + n, partiel + "/" + n);
    // Two of the bitmaps the editor loads.
    manquant = NomBitmap(ListeBitmapsEditeur().at(0).numero);
    coupe = NomBitmap(ListeBitmapsEditeur().at(1).numero);
    fs::remove(partiel + "/" + manquant);
    fs::remove(partiel + "/" + coupe);
    const uintmax_t taille = fs::file_size(ressources + "/" + coupe);
    fs::copy_file(ressources + "/" + coupe, partiel + "/" + coupe);
    fs::resize_file(partiel + "/" + coupe, taille / 2);
    copieRessources = d + "/copie_ressources";
    fs::copy(ressources, copieRessources, fs::copy_options::recursive);
    tailleFausse = d + "/taille_fausse";
    fs::create_directories(tailleFausse);
    for (const std::string& n : noms) fs::create_symlink(ressources + "/" + n, tailleFausse + "/" + n);
    const stBitmapEditeur& petit = ListeBitmapsEditeur().at(0);
    const stBitmapEditeur* arriere = BitmapEditeur(9999);
    fs::remove(tailleFausse + "/bmp09999.png");
    fs::copy_file(ressources + "/" + NomBitmap(petit.numero), tailleFausse + "/bmp09999.png");
    taillePetit = std::to_string(petit.largeur) + "x" + std::to_string(petit.hauteur * petit.frames);
    tailleFond = std::to_string(arriere->largeur) + "x" + std::to_string(arriere->hauteur * arriere->frames);
  }

 private:
  static std::string NomBitmap(int numero) {
    char nom[32];
    std::snprintf(nom, sizeof nom, numero < 100000 ? "bmp%05d.png" : "bmp%07d.png", numero);
    return nom;
  }
  std::string Ecrit(const std::string& nom, const Octets& octets) {
    const std::string chemin = temp_.Chemin() + "/" + nom;
    std::ofstream(chemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    return chemin;
  }
  std::string EcritTexte(const std::string& nom, const std::string& texte) {
    return Ecrit(nom, Octets(texte.begin(), texte.end()));
  }
  // The VST 2 header: "VstW", then at byte 172 the size `annonce` big-endian.
  static Octets EnveloppeVst2(const Octets& zone, size_t annonce) {
    Octets o(176, 0);
    std::memcpy(o.data(), "VstW", 4);
    for (int k = 0; k < 4; ++k) o[172 + k] = static_cast<uint8_t>(annonce >> (24 - 8 * k));
    o.insert(o.end(), zone.begin(), zone.end());
    return o;
  }
  // A VST 3 preset file holding `chunk` as its one chunk named `id`.
  static Octets PresetVst3(const Octets& chunk, const char* id) {
    Octets o(48, '0');
    std::memcpy(o.data(), "VST3", 4);
    auto petit = [&o](size_t place, uint64_t v, int n) {
      for (int k = 0; k < n; ++k) o[place + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    };
    petit(4, 1, 4);
    const uint64_t liste = 48 + chunk.size();
    petit(40, liste, 8);
    o.insert(o.end(), chunk.begin(), chunk.end());
    o.resize(liste + 28);
    std::memcpy(&o[liste], "List", 4);
    petit(liste + 4, 1, 4);
    std::memcpy(&o[liste + 8], id, 4);
    petit(liste + 12, 48, 8);
    petit(liste + 20, chunk.size(), 8);
    return o;
  }
};

}  // namespace tolv::test
