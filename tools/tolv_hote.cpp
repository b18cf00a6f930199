// The test host on the command line: loads a VST 3 bundle as a DAW does and
// describes it, or plays notes through it into a WAV file.
//
//   tolv_hote info BUNDLE
//   tolv_hote params BUNDLE STATE
//   tolv_hote render BUNDLE [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]
//                           [--no-run-loop] [--set id:value ...] [key:start:length[:velocity] ...]
//
// BUNDLE is the X.vst3 folder or the .so inside it. Notes are written as for
// tolv_render (seconds; velocity 1..127, 100 when left out; a notes file holds
// "key start length [velocity]" per line, "#" starts a comment); with no note
// the demo phrase plays. The render lasts until one second after the last note
// unless -d says otherwise. --no-run-loop: the host offers the plug-in no run
// loop, as hosts without an editor may do. --set gives a host parameter (by id)
// a normalised value with the first block, as a DAW's automation would. The
// render starts after a tenth of a second of blocks that are not kept.
//
// params loads a processor state as a DAW loads a project (the component's
// setState, then the controller's setComponentState) and prints the value the
// host then reads of each parameter, "id<TAB>value" per line. STATE is the
// processor's state as getState wrote it, or a VST 3 preset file holding it
// (its "Comp" chunk, as hosts store a plug-in's state in their projects).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/Rendu.h"
#include "host/signal/SignalKit.h"
#include "tools/DossierDemo.h"
#include "tools/LigneCommande.h"

using namespace tolv::hote;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kPreparation = 0.1;  // seconds rendered, and not kept, before the first note

constexpr const char* kUsage =
    "usage: tolv_hote info BUNDLE\n"
    "       tolv_hote params BUNDLE STATE\n"
    "       tolv_hote render BUNDLE [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]\n"
    "                        [--no-run-loop] [--set id:value ...] [key:start:length[:velocity] ...]\n"
    "The plug-in keeps its user folder in build/release/demo-data/ unless XDG_DATA_HOME is set.\n";

void Usage() { std::fputs(kUsage, stderr); }

std::string Hex(const FUID& id) {
  char t[33];
  id.toString(t);
  return t;
}

int Info(CModuleVst3& module, CApplicationHote& hote) {
  const PFactoryInfo& f = module.InfoFabrique();
  std::printf("module: %s\nfactory: vendor \"%s\", url \"%s\", email \"%s\", flags 0x%x\n",
              module.CheminBinaire().c_str(), f.vendor, f.url, f.email, static_cast<unsigned>(f.flags));
  for (const stClasse& c : module.Classes())
    std::printf("class %s \"%s\" category \"%s\" sub \"%s\" flags %u version \"%s\" sdk \"%s\"\n",
                Hex(c.id).c_str(), c.nom.c_str(), c.categorie.c_str(), c.sousCategories.c_str(),
                static_cast<unsigned>(c.drapeaux), c.version.c_str(), c.versionSdk.c_str());
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "%s\n", instance.Erreur().c_str());
    return 1;
  }
  for (MediaType type : {kAudio, kEvent})
    for (BusDirection sens : {kInput, kOutput})
      for (int32 i = 0; i < instance.Composant()->getBusCount(type, sens); ++i) {
        const BusInfo b = instance.InfoBus(type, sens, i);
        std::printf("bus %s %s %d \"%s\" channels %d\n", type == kAudio ? "audio" : "event",
                    sens == kInput ? "in" : "out", i, Utf8(b.name).c_str(), b.channelCount);
      }
  for (const stParametre& p : instance.Parametres())
    std::printf("param %u \"%s\" short \"%s\" units \"%s\" default %g steps %d flags 0x%x\n", p.id,
                p.titre.c_str(), p.titreCourt.c_str(), p.unites.c_str(), p.defaut, p.pas,
                static_cast<unsigned>(p.drapeaux));
  return 0;
}

// The processor's state in a file: the whole file, or the "Comp" chunk of a
// VST 3 preset file ("VST3", version, class id, the chunk list's offset, and
// at that offset "List", a count and per chunk its id, offset and size, all
// little-endian). False when the file cannot be read or the preset holds none.
bool LitEtat(const std::string& chemin, std::vector<uint8_t>& etat) {
  FILE* f = std::fopen(chemin.c_str(), "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> octets;
  uint8_t tampon[65536];
  size_t n = 0;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) octets.insert(octets.end(), tampon, tampon + n);
  const bool lu = std::ferror(f) == 0;
  std::fclose(f);
  if (!lu) return false;
  auto entier = [&](uint64_t place, int taille) {
    uint64_t v = 0;
    for (int k = taille - 1; k >= 0; --k) v = (v << 8) | octets[place + static_cast<uint64_t>(k)];
    return v;
  };
  if (octets.size() < 48 || std::memcmp(octets.data(), "VST3", 4) != 0) {
    etat = std::move(octets);
    return true;
  }
  const uint64_t liste = entier(40, 8);
  if (liste > octets.size() || octets.size() - liste < 8 || std::memcmp(&octets[liste], "List", 4) != 0)
    return false;
  const uint64_t nombre = entier(liste + 4, 4);
  for (uint64_t k = 0; k < nombre; ++k) {
    const uint64_t e = liste + 8 + 20 * k;
    if (e + 20 > octets.size()) return false;
    const uint64_t debut = entier(e + 4, 8), taille = entier(e + 12, 8);
    if (std::memcmp(&octets[e], "Comp", 4) != 0) continue;
    if (debut > octets.size() || taille > octets.size() - debut) return false;
    etat.assign(octets.begin() + static_cast<std::ptrdiff_t>(debut),
                octets.begin() + static_cast<std::ptrdiff_t>(debut + taille));
    return true;
  }
  return false;
}

int Params(CModuleVst3& module, CApplicationHote& hote, const std::string& chemin) {
  std::vector<uint8_t> etat;
  if (!LitEtat(chemin, etat)) {
    std::fprintf(stderr, "%s: no processor state\n", chemin.c_str());
    return 1;
  }
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "%s\n", instance.Erreur().c_str());
    return 1;
  }
  if (instance.ChargeEtatProcesseur(etat) != kResultOk || instance.EtatVersControleur(etat) != kResultOk) {
    std::fprintf(stderr, "%s: the plug-in refused the state\n", chemin.c_str());
    return 1;
  }
  for (const stParametre& p : instance.Parametres())
    std::printf("%u\t%.9g\n", p.id, instance.Controleur()->getParamNormalized(p.id));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tolv::outils::ChoisitDossierDemo();
  const int code = tolv::outils::ControleOptions(argc, argv, "tolv_hote", kUsage,
                                                 {{"-r", true},
                                                  {"-b", true},
                                                  {"-d", true},
                                                  {"-o", true},
                                                  {"-f", true},
                                                  {"--set", true},
                                                  {"--no-run-loop", false}});
  if (code >= 0) return code;
  if (argc < 3) {
    Usage();
    return 2;
  }
  const std::string commande = argv[1], bundle = argv[2];
  if (commande == "params") {
    if (argc != 4) {
      Usage();
      return 2;
    }
    CApplicationHote hote;
    CModuleVst3 module;
    if (!module.Charge(bundle)) {
      std::fprintf(stderr, "%s\n", module.Erreur().c_str());
      return 1;
    }
    return Params(module, hote, argv[3]);
  }
  double frequence = 48000.0, duree = -1.0;
  int bloc = 256;
  bool boucle = true;
  std::string sortie = "tolv_hote.wav", erreur;
  std::vector<stNote> notes;
  std::vector<std::pair<ParamID, double>> reglages;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    auto valeur = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-r") {
      frequence = std::atof(valeur());
    } else if (a == "-b") {
      bloc = std::atoi(valeur());
    } else if (a == "-d") {
      duree = std::atof(valeur());
    } else if (a == "-o") {
      sortie = valeur();
    } else if (a == "-f") {
      if (!LitFichierNotes(valeur(), notes, erreur)) {
        std::fprintf(stderr, "%s\n", erreur.c_str());
        return 1;
      }
    } else if (a == "--no-run-loop") {
      boucle = false;
    } else if (a == "--set") {
      const char* texte = valeur();
      char* fin = nullptr;
      const unsigned long id = std::strtoul(texte, &fin, 10);
      const double v = *fin == ':' ? std::strtod(fin + 1, &fin) : -1.0;
      if (*fin != '\0' || !(v >= 0.0 && v <= 1.0) || id > 0xFFFFFFFFul) {
        std::fprintf(stderr, "bad parameter setting: %s (id:value, value 0..1)\n", texte);
        return 2;
      }
      reglages.emplace_back(static_cast<ParamID>(id), v);
    } else {
      stNote n;
      if (!LitNote(a, ':', n)) {
        std::fprintf(stderr, "bad note: %s\n", a.c_str());
        Usage();
        return 2;
      }
      notes.push_back(n);
    }
  }
  if ((commande != "info" && commande != "render") || !(frequence >= 8000.0 && frequence <= 192000.0) ||
      bloc < 1 || bloc > 4096) {
    Usage();
    return 2;
  }

  CApplicationHote hote(boucle);
  CModuleVst3 module;
  if (!module.Charge(bundle)) {
    std::fprintf(stderr, "%s\n", module.Erreur().c_str());
    return 1;
  }
  if (commande == "info") return Info(module, hote);

  if (notes.empty()) {  // the demo phrase: an arpeggio and a chord
    const int arpege[] = {48, 55, 60, 64, 67, 72};
    for (int k = 0; k < 6; ++k) notes.push_back(stNote{arpege[k], 0.2 * k, 0.35, 100});
    for (int cle : {53, 57, 60, 65}) notes.push_back(stNote{cle, 1.4, 1.2, 90});
  }
  double fin = 0.0;
  for (const stNote& n : notes) fin = std::max(fin, n.debut + n.duree);
  if (duree <= 0.0) duree = std::min(fin + 1.0, kSecondesMax);
  if (!(duree <= kSecondesMax)) {
    Usage();
    return 2;
  }
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "%s\n", instance.Erreur().c_str());
    return 1;
  }
  if (instance.Prepare(frequence, bloc) != kResultOk) {
    std::fprintf(stderr, "the plug-in refused %.0f Hz with blocks of %d\n", frequence, bloc);
    return 1;
  }
  // As in a DAW, playing starts a moment after the instance was made: an
  // instrument may program itself at its first housekeeping pass.
  for (const auto& [id, v] : reglages) instance.Parametre(id, 0, v);
  for (int n = 0; n < static_cast<int>(kPreparation * frequence); n += bloc) {
    if (instance.Traite(bloc) != kResultOk) {
      std::fprintf(stderr, "a block failed\n");
      return 1;
    }
  }
  stRendu rendu;
  if (!RendNotes(instance, notes, duree, bloc, rendu)) {
    std::fprintf(stderr, "a block failed\n");
    return 1;
  }
  if (!EcritRendu(sortie, rendu, frequence)) {
    std::fprintf(stderr, "cannot write %s\n", sortie.c_str());
    return 1;
  }
  const double crete = std::max(tolv::kit::Crete(rendu.gauche), tolv::kit::Crete(rendu.droite));
  std::printf("%s: %.2f s at %.0f Hz through %s, %zu notes, peak %.1f dBFS\n", sortie.c_str(), duree,
              frequence, module.Classes().empty() ? "?" : module.Classes().front().nom.c_str(), notes.size(),
              tolv::kit::Db(crete));
  return 0;
}
