// The test host on the command line: loads a VST 3 bundle as a DAW does and
// describes it, or plays notes through it into a WAV file.
//
//   tolv_hote info BUNDLE
//   tolv_hote params BUNDLE STATE
//   tolv_hote program STATE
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
//
// program prints the name and tags of the program the state plays (A or B by
// its selector), as a reloaded instance finds its preset by them:
// "name<TAB>text", then bank, author, project, style, type, feeling.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/state/ZoneChunk.h"
#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/Rendu.h"
#include "host/signal/SignalKit.h"
#include "tools/DossierDemo.h"
#include "tools/DureeWav.h"
#include "tools/LigneCommande.h"
#include "tools/NotesTexte.h"

using namespace tolv::hote;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kPreparation = 0.1;  // seconds rendered, and not kept, before the first note

constexpr const char* kUsage =
    "usage: tolv_hote info BUNDLE\n"
    "       tolv_hote params BUNDLE STATE\n"
    "       tolv_hote program STATE\n"
    "       tolv_hote render BUNDLE [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]\n"
    "                        [--no-run-loop] [--set id:value ...] [key:start:length[:velocity] ...]\n"
    "The plug-in keeps its user folder in build/release/demo-data/ unless XDG_DATA_HOME is set.\n";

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
    std::fprintf(stderr, "tolv_hote: %s\n", instance.Erreur().c_str());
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

int Params(CModuleVst3& module, CApplicationHote& hote, const tolv::outils::CLigneCommande& ligne,
           const std::string& chemin) {
  std::vector<uint8_t> etat;
  if (!LitEtat(chemin, etat))
    return ligne.Refuse("state", chemin,
                        "a readable file holding a processor state, or a VST 3 preset file holding one");
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "tolv_hote: %s\n", instance.Erreur().c_str());
    return 1;
  }
  if (instance.ChargeEtatProcesseur(etat) != kResultOk || instance.EtatVersControleur(etat) != kResultOk) {
    std::fprintf(stderr, "tolv_hote: %s: the plug-in refused the state\n", chemin.c_str());
    return 1;
  }
  for (const stParametre& p : instance.Parametres())
    std::printf("%u\t%.9g\n", p.id, instance.Controleur()->getParamNormalized(p.id));
  return 0;
}

int Programme(const tolv::outils::CLigneCommande& ligne, const std::string& chemin) {
  std::vector<uint8_t> etat;
  tolv::ZoneChunk_2_0 zone;
  if (!LitEtat(chemin, etat) || etat.size() != sizeof zone)
    return ligne.Refuse("state", chemin,
                        "a readable file holding a processor state, or a VST 3 preset file holding one");
  std::memcpy(&zone, etat.data(), sizeof zone);
  const tolv::InfoPreset& i = zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1].infoProgramme;
  const std::pair<const char*, const char*> champs[] = {
      {"name", i.nom},    {"bank", i.banque}, {"author", i.auteur},  {"project", i.projet},
      {"style", i.genre}, {"type", i.type},   {"feeling", i.feeling}};
  for (const auto& [cle, texte] : champs)
    std::printf("%s\t%.*s\n", cle, 63, texte);  // a field holds at most 63 characters and its NUL
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using tolv::outils::LitEntier;
  using tolv::outils::LitReel;
  tolv::outils::CLigneCommande ligne("tolv_hote", kUsage);
  const int code = ligne.Controle(argc, argv,
                                  {{"-r", true},
                                   {"-b", true},
                                   {"-d", true},
                                   {"-o", true},
                                   {"-f", true},
                                   {"--set", true},
                                   {"--no-run-loop", false}},
                                  0, -1);
  if (code >= 0) return code;
  tolv::outils::ChoisitDossierDemo();
  const std::vector<std::string>& arguments = ligne.Arguments();
  if (arguments.empty()) return ligne.Syntaxe("a command is missing");
  const std::string commande = arguments[0];
  if (commande != "info" && commande != "params" && commande != "program" && commande != "render")
    return ligne.Refuse("command", commande, "info, params, program or render");
  if (commande == "program") {
    if (arguments.size() < 2) return ligne.Syntaxe("STATE is missing");
    if (arguments.size() > 2) return ligne.Syntaxe("unexpected argument '" + arguments[2] + "'");
    for (int i = 1; i < argc; ++i)
      if (tolv::outils::EstOption(argv[i]))
        return ligne.Syntaxe("option '" + std::string(argv[i]) + "' is for render only");
    return Programme(ligne, arguments[1]);
  }
  if (arguments.size() < 2) return ligne.Syntaxe("BUNDLE is missing");
  const std::string bundle = arguments[1];
  struct stat s;
  if (::stat(bundle.c_str(), &s) != 0)
    return ligne.Refuse("bundle", bundle,
                        std::string("a .vst3 folder or the .so in it (") + std::strerror(errno) + ")");
  if (commande == "params" && arguments.size() < 3) return ligne.Syntaxe("STATE is missing");
  const size_t maximum = commande == "info" ? 2 : (commande == "params" ? 3 : arguments.size());
  if (arguments.size() > maximum) return ligne.Syntaxe("unexpected argument '" + arguments[maximum] + "'");
  tolv::outils::stOptionsRendu options;
  options.sortie = "tolv_hote.wav";
  bool boucle = true;
  std::vector<std::pair<ParamID, double>> reglages;
  size_t positionnel = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!tolv::outils::EstOption(argv[i])) {
      // After the command and the bundle, a render's arguments are its notes.
      if (positionnel++ < 2 || commande != "render") continue;
      const int refus = tolv::outils::LitNoteArgument(ligne, a, options.notes);
      if (refus >= 0) return refus;
      continue;
    }
    if (commande != "render") return ligne.Syntaxe("option '" + a + "' is for render only");
    // Every option's value is there (checked above).
    const std::string v = a != "--no-run-loop" ? argv[++i] : "";
    const int refus = tolv::outils::LitOptionRendu(ligne, a, v, 4096, options);
    long n = 0;
    if (refus != -2) {
      if (refus >= 0) return refus;
    } else if (a == "--no-run-loop") {
      boucle = false;
    } else if (a == "--set") {
      const std::vector<std::string> c = tolv::outils::Champs(v, ':');
      double x = 0.0;
      if (c.size() != 2 || !LitEntier(c[0], 0, 0xFFFFFFFFl, n) || !LitReel(c[1], 0.0, 1.0, x))
        return ligne.Refuse("parameter setting", v,
                            "id:value, a parameter id of the plug-in and a value 0 to 1");
      reglages.emplace_back(static_cast<ParamID>(n), x);
    }
  }

  std::vector<stNote> aJouer;
  const double frequence = options.frequence;
  const int bloc = options.bloc;
  double duree = options.duree;
  const std::string& sortie = options.sortie;
  for (const tolv::outils::NoteTexte& n : options.notes)
    aJouer.push_back(stNote{n.cle, n.debut, n.duree, n.velocite});
  if (aJouer.empty()) {  // the demo phrase: an arpeggio and a chord
    const int arpege[] = {48, 55, 60, 64, 67, 72};
    for (int k = 0; k < 6; ++k) aJouer.push_back(stNote{arpege[k], 0.2 * k, 0.35, 100});
    for (int cle : {53, 57, 60, 65}) aJouer.push_back(stNote{cle, 1.4, 1.2, 90});
  }
  double fin = 0.0;
  for (const stNote& n : aJouer) fin = std::max(fin, n.debut + n.duree);
  if (duree <= 0.0) duree = std::min(fin + 1.0, kSecondesMax);
  if (commande == "render") {
    const int longueur = tolv::outils::ControleDureeWav(ligne, duree, frequence, options.texteDuree);
    if (longueur >= 0) return longueur;
  }

  CApplicationHote hote(boucle);
  CModuleVst3 module;
  if (!module.Charge(bundle)) {
    std::fprintf(stderr, "tolv_hote: %s\n", module.Erreur().c_str());
    return 1;
  }
  if (commande == "info") return Info(module, hote);
  if (commande == "params") return Params(module, hote, ligne, arguments[2]);

  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "tolv_hote: %s\n", instance.Erreur().c_str());
    return 1;
  }
  const std::vector<stParametre> parametres = instance.Parametres();
  for (const auto& [id, v] : reglages)
    if (std::none_of(parametres.begin(), parametres.end(),
                     [id = id](const stParametre& p) { return p.id == id; }))
      return ligne.Refuse("parameter id", std::to_string(id),
                          "one of the plug-in's parameter ids (tolv_hote info BUNDLE lists them)");
  if (instance.Prepare(frequence, bloc) != kResultOk) {
    std::fprintf(stderr, "tolv_hote: the plug-in refused %.0f Hz with blocks of %d\n", frequence, bloc);
    return 1;
  }
  // As in a DAW, playing starts a moment after the instance was made: an
  // instrument may program itself at its first housekeeping pass.
  for (const auto& [id, v] : reglages) instance.Parametre(id, 0, v);
  for (int n = 0; n < static_cast<int>(kPreparation * frequence); n += bloc) {
    if (instance.Traite(bloc) != kResultOk) {
      std::fprintf(stderr, "tolv_hote: a block failed\n");
      return 1;
    }
  }
  stRendu rendu;
  if (!RendNotes(instance, aJouer, duree, bloc, rendu)) {
    std::fprintf(stderr, "tolv_hote: a block failed\n");
    return 1;
  }
  if (!EcritRendu(sortie, rendu, frequence)) return ligne.EchecEcriture(sortie, errno);
  const double crete = std::max(tolv::kit::Crete(rendu.gauche), tolv::kit::Crete(rendu.droite));
  std::printf("%s: %.2f s at %.0f Hz through %s, %zu note%s, peak %.1f dBFS\n", sortie.c_str(), duree,
              frequence, module.Classes().empty() ? "?" : module.Classes().front().nom.c_str(), aJouer.size(),
              aJouer.size() == 1 ? "" : "s", tolv::kit::Db(crete));
  return 0;
}
