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
// render starts after a tenth of a second of blocks that are not kept. A
// plug-in that takes no notes (no event input) is refused, a note that
// starts after the render's end is named as not played, and notes of which
// none starts before it are refused. The WAV file is written under a
// temporary name beside it and takes its place once whole (tools/Ecritures.h).
//
// Every argument is judged before the module is loaded for the command, so
// that a refused command leaves the plug-in's user folder as it was; what only
// the plug-in knows (its parameter ids, its event input) is asked of it in a
// child process with a temporary user folder (tools/SondeModule.h), for every
// command, so that a module that fails as it starts is told (code 2). A path
// that holds no VST 3 module is a bad BUNDLE, named with the reason, and so
// is a module copied out of its bundle (it would not find its resources); a
// FIFO or a device as BUNDLE is refused unopened (a FIFO would wait for a
// writer), while a FIFO as notes file, STATE or output is read or written as
// a FIFO is, and waits for its other end.
//
// params loads a processor state as a DAW loads a project (the component's
// setState, then the controller's setComponentState) and prints the value the
// host then reads of each parameter, "id<TAB>value" per line. STATE is the
// processor's state as getState wrote it, or a VST 3 preset file holding it
// (its "Comp" chunk, as hosts store a plug-in's state in their projects);
// params and program read and judge it alike (tools/EtatFichier.h).
//
// program prints the name and tags of the program the state plays (A or B by
// its selector), as a reloaded instance finds its preset by them:
// "name<TAB>text", then bank, author, project, style, type, feeling.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/Rendu.h"
#include "host/signal/SignalKit.h"
#include "platform/Bundle.h"
#include "tools/DossierDemo.h"
#include "tools/DureeWav.h"
#include "tools/Ecritures.h"
#include "tools/EtatFichier.h"
#include "tools/LigneCommande.h"
#include "tools/NotesTexte.h"
#include "tools/SondeModule.h"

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

int Params(CModuleVst3& module, CApplicationHote& hote, const std::string& chemin,
           const tolv::outils::stEtatFichier& etat) {
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "tolv_hote: %s\n", instance.Erreur().c_str());
    return 1;
  }
  if (instance.ChargeEtatProcesseur(etat.octets) != kResultOk ||
      instance.EtatVersControleur(etat.octets) != kResultOk) {
    std::fprintf(stderr, "tolv_hote: %s: the plug-in refused the state\n",
                 tolv::outils::TexteLisible(chemin).c_str());
    return 1;
  }
  for (const stParametre& p : instance.Parametres())
    std::printf("%u\t%.9g\n", p.id, instance.Controleur()->getParamNormalized(p.id));
  return 0;
}

int Programme(const tolv::outils::stEtatFichier& etat) {
  const char* const cles[] = {"name", "bank", "author", "project", "style", "type", "feeling"};
  const std::vector<const char*> textes = tolv::outils::TagsProgrammeJoue(etat);
  for (size_t k = 0; k < textes.size(); ++k) std::printf("%s\t%s\n", cles[k], textes[k]);
  return 0;
}

}  // namespace

static int Principal(int argc, char** argv) {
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
    tolv::outils::stEtatFichier etat;
    const int refus = tolv::outils::LitFichierEtat(ligne, arguments[1], etat);
    return refus >= 0 ? refus : Programme(etat);
  }
  if (arguments.size() < 2) return ligne.Syntaxe("BUNDLE is missing");
  const std::string bundle = arguments[1];
  struct stat s;
  if (::stat(bundle.c_str(), &s) != 0)
    return ligne.Refuse("bundle", bundle,
                        std::string("a .vst3 folder or the .so in it (") + std::strerror(errno) + ")");
  // A FIFO or a device is refused here, unopened: opening a FIFO waits for a writer.
  if (!S_ISDIR(s.st_mode) && !S_ISREG(s.st_mode))
    return ligne.Refuse("bundle", bundle,
                        std::string("a .vst3 folder or the .so in it (it is ") + GenreFichier(s.st_mode) +
                            ", not a shared library)");
  if (commande == "params" && arguments.size() < 3) return ligne.Syntaxe("STATE is missing");
  const size_t maximum = commande == "info" ? 2 : (commande == "params" ? 3 : arguments.size());
  if (arguments.size() > maximum) return ligne.Syntaxe("unexpected argument '" + arguments[maximum] + "'");
  // Every argument is judged before the module is loaded (a module may write
  // its user folder as it starts): the state of params here, a render's notes
  // and settings below.
  tolv::outils::stEtatFichier etat;
  if (commande == "params") {
    const int refus = tolv::outils::LitFichierEtat(ligne, arguments[2], etat);
    if (refus >= 0) return refus;
  }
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

  constexpr const char* kAttenduBundle = "a .vst3 folder or the .so in it";
  if (commande == "render") {
    const int longueur = tolv::outils::ControleDureeWav(ligne, duree, frequence, options.texteDuree);
    if (longueur >= 0) return longueur;
    const int memes = tolv::outils::RefuseSortieEntree(
        ligne, options.sortie,
        {{"notes file", options.fichierNotes}, {"plug-in", BinaireDuBundle(bundle)}, {"bundle", bundle}});
    if (memes >= 0) return memes;
  }
  // What only the plug-in knows, asked where its start writes nothing of the
  // user's; a module that fails as it starts fails there, whatever the command.
  tolv::outils::stSondeModule sonde;
  if (!tolv::outils::SondeModule(bundle, sonde)) {
    std::fprintf(stderr, "tolv_hote: %s\n", sonde.erreur.c_str());
    return sonde.echec ? 2 : 1;
  }
  if (sonde.pasUnModule)
    return ligne.Refuse("bundle", bundle, std::string(kAttenduBundle) + " (" + sonde.erreur + ")");
  if (!sonde.charge) {
    std::fprintf(stderr, "tolv_hote: %s\n", tolv::outils::TexteLisible(sonde.erreur).c_str());
    return 1;
  }
  // A module out of its bundle loads, but finds none of the resources the
  // bundle holds beside it (Contents/Resources), and plays otherwise.
  char reel[PATH_MAX];
  if (::realpath(BinaireDuBundle(bundle).c_str(), reel) != nullptr &&
      tolv::plateforme::BundleDuBinaire(reel).empty())
    return ligne.Refuse("bundle", bundle,
                        std::string(kAttenduBundle) +
                            " (it is outside a bundle X.vst3/Contents/x86_64-linux/X.so, so the plug-in "
                            "would not find its resources)");
  size_t jouees = 0;
  if (commande == "render") {
    if (!sonde.notes)
      return ligne.Refuse("bundle", bundle,
                          "an instrument, a plug-in that takes notes (it has no event input)");
    for (const auto& [id, v] : reglages)
      if (std::find(sonde.ids.begin(), sonde.ids.end(), id) == sonde.ids.end())
        return ligne.Refuse("parameter id", std::to_string(id),
                            "one of the plug-in's parameter ids (tolv_hote info BUNDLE lists them)");
    std::vector<tolv::outils::NoteTexte> notes;
    for (const stNote& n : aJouer) notes.push_back({n.cle, n.debut, n.duree, n.velocite});
    jouees =
        tolv::outils::NotesJouees(ligne, notes, !options.notes.empty(), std::lround(duree * frequence), duree,
                                  [frequence](double debut) { return std::lround(debut * frequence); });
    if (!options.notes.empty() && jouees == 0)
      return tolv::outils::RefuseNotesHorsRendu(ligne, options.notes, duree);
  }

  CApplicationHote hote(boucle);
  CModuleVst3 module;
  bool charge = false;
  {
    const std::string message = std::string("tolv_hote: ") + tolv::outils::kEchecChargement + "\n";
    std::fflush(nullptr);
    const tolv::outils::CChargementSurveille surveille(STDERR_FILENO, message.c_str());
    charge = module.Charge(bundle);
  }
  if (!charge) {
    if (module.PasUnModule())
      return ligne.Refuse("bundle", bundle, std::string(kAttenduBundle) + " (" + module.Erreur() + ")");
    std::fprintf(stderr, "tolv_hote: %s\n", tolv::outils::TexteLisible(module.Erreur()).c_str());
    return 1;
  }
  if (commande == "info") return Info(module, hote);
  if (commande == "params") return Params(module, hote, arguments[2], etat);

  // The WAV file is written under a temporary name, and takes its place once
  // whole. Its name is checked now; its temporary is made once the render is
  // done, so that a plug-in that ends the process as it is made or plays
  // leaves none.
  tolv::outils::CEcritures ecritures(ligne);
  if (const int refus = ecritures.Controle({sortie}); refus >= 0) return refus;
  CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(stderr, "tolv_hote: %s\n", instance.Erreur().c_str());
    return 1;
  }
  if (const tresult r = instance.Prepare(frequence, bloc); r != kResultOk) {
    if (r == kOutOfMemory)
      std::fprintf(stderr, "tolv_hote: the plug-in at %.0f Hz with blocks of %d does not fit in memory\n",
                   frequence, bloc);
    else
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
  try {
    if (!RendNotes(instance, aJouer, duree, bloc, rendu)) {
      std::fprintf(stderr, "tolv_hote: a block failed\n");
      return 1;
    }
  } catch (const std::bad_alloc&) {
    return tolv::outils::EchecMemoire(ligne, duree, frequence);
  }
  const std::string ecriture = ecritures.Chemin(sortie);
  if (ecriture.empty()) return ecritures.Echec(sortie, errno);
  errno = 0;
  if (!EcritRendu(ecriture, rendu, frequence)) return ecritures.Echec(sortie, errno);
  if (ecritures.Termine() >= 0) return 1;
  const double crete = std::max(tolv::kit::Crete(rendu.gauche), tolv::kit::Crete(rendu.droite));
  std::printf("%s: %.2f s at %.0f Hz through %s, %zu note%s, %s\n",
              tolv::outils::TexteLisible(sortie).c_str(), duree, frequence,
              module.Classes().empty() ? "?" : module.Classes().front().nom.c_str(), jouees,
              jouees == 1 ? "" : "s", tolv::outils::TexteCrete(crete).c_str());
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_hote", [&] { return Principal(argc, argv); });
}
