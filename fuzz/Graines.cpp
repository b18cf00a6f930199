// Writes the seed corpora of the fuzz harnesses, each input made by the
// instrument's own writers (states, messages, parameter, tag, settings, map
// and exchange files), in the harnesses' encodings:
//   tolv_fuzz_graines <folder>   -> <folder>/<harness>/<seed>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/SyntheVorn.h"
#include "fuzz/Harnais.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvController.h"
#include "plugin/TolvProcessor.h"
#include "presets/GestionPreset.h"

namespace {

namespace fs = std::filesystem;
using namespace Steinberg;
using namespace tolv;
using Octets = std::vector<uint8_t>;

// Root folder of the corpora, set in main before the first seed is written.
std::string racine;

void Graine(const char* harnais, const std::string& nom, const Octets& octets) {
  fs::create_directories(racine + harnais);
  tolv::fuzz::EcritFichier(racine + harnais + "/" + nom, octets);
}

// Puts a selector byte in front of the payload, for the harnesses that take their first byte as a
// choice: its low bit in the controller state harness, its value modulo 3 in the bank and
// parameter file harnesses.
Octets Avec(uint8_t tete, const Octets& reste) {
  Octets o{tete};
  o.insert(o.end(), reste.begin(), reste.end());
  return o;
}

// A file that cannot be opened reads as empty, so its seed would hold the selector byte alone.
Octets LitFichier(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  return Octets(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Copies the value's bytes as they lie in memory, so byte order is the machine's own and T must be
// trivially copyable.
template <typename T>
void Pousse(Octets& o, T v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  o.insert(o.end(), p, p + sizeof v);
}

// A seen message in the messages harnesses' encoding, or nothing when its id
// is not in `ids`.
Octets Encode(const hote::stMessageVu& m, const std::vector<std::string>& ids) {
  // The id is stored as its position in ids, which makes the order of that list part of the
  // encoding.
  Octets o;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] != m.id) continue;
    o.push_back(static_cast<uint8_t>(k));
    if (m.aEntier) {
      o.push_back(tolv::fuzz::kEntier);
      Pousse<int64>(o, m.entier);
    } else if (m.aBinaire && !m.binaire.empty() && m.binaire.back() == 0 && m.binaire.size() <= 256) {
      // Any binary of 1 to 256 bytes that ends in 0 goes out as text, whatever it held. The
      // terminator is dropped, so the length fits its byte: 256 bytes give 255.
      o.push_back(tolv::fuzz::kTexte);
      o.push_back(static_cast<uint8_t>(m.binaire.size() - 1));
      o.insert(o.end(), m.binaire.begin(), m.binaire.end() - 1);
    } else if (m.aBinaire) {
      // A longer binary, or one without a final 0, is written with no length in front of it.
      o.push_back(tolv::fuzz::kRecord);
      o.insert(o.end(), m.binaire.begin(), m.binaire.end());
    } else {
      o.push_back(tolv::fuzz::kSansAttribut);
    }
    o.push_back(1);  // the processor harness then renders a block
    return o;
  }
  return o;
}

// Sorts the recorded traffic by direction, then writes one seed per message it can encode and one
// that joins them. The counter runs across all ids and moves only for encoded messages, so the
// names in one call stay distinct: ids A and B give A-0 and B-1.
void Messages(const std::vector<hote::stMessageVu>& vus, bool versControleur, const char* harnais,
              const std::vector<std::string>& ids) {
  Octets tous;
  int n = 0;
  for (const hote::stMessageVu& m : vus) {
    if (m.versControleur != versControleur) continue;
    const Octets o = Encode(m, ids);
    if (o.empty()) continue;
    Graine(harnais, m.id + "-" + std::to_string(n++), o);
    // Large messages keep their own seed but stay out of the joined one, which would otherwise
    // grow by every full chunk.
    if (o.size() < 4096) tous.insert(tous.end(), o.begin(), o.end());
  }
  Graine(harnais, "ensemble", tous);
}

void Etats() {
  tolv::fuzz::CInstance instance;
  const Octets initial = instance->EtatProcesseur();
  Graine("etat_processeur", "initial", initial);
  for (auto [id, v] : {std::pair{6u, 0.3}, {36u, 0.9}, {38u, 1.0}, {27u, 0.6}, {39u, 0.7}})
    instance->Parametre(id, 0, v);
  // The edited state is read only after the instance has played with the new parameter values.
  instance.Joue(4096);
  Graine("etat_processeur", "edite", instance->EtatProcesseur());
  // The selector picks the harness's path: 1 hands the bytes over as the processor's state, 0 as
  // the controller's own.
  Graine("etat_controleur", "composant", Avec(1, initial));
  Graine("etat_controleur", "controleur", Avec(0, instance->EtatControleur()));
}

// Drives one instance from both its controller and its processor while the test host records the
// messages, then encodes the record once per direction. The recorder is emptied first, so traffic
// from creating the instance gives no seeds.
void MessagesDesDeuxCotes() {
  using namespace tolv::vst;
  tolv::fuzz::CInstance instance;
  auto* c = static_cast<TolvController*>(instance->Controleur());
  instance->Messages().Vide();
  Vst::IMessage* m = instance->NouveauMessage(kIdleIntMessage);
  m->getAttributes()->setInt(kIdleIntMessage, 1);  // an editor opens: status reports follow
  instance->EnvoieAuProcesseur(m);
  // The message came with a reference held by this function, which is given back once it has been
  // sent.
  m->release();
  c->performEdit(200, 0.25);
  c->EnvoieChunk();
  c->MessageEnvoieChunkLayer();
  c->EnvoieChunkSequenceur();
  // kTaillePistes counts bytes, hence the division by 4 for floats. The values climb from 0 to
  // 0.9375 in steps of 0.0625 and start again every 16 entries.
  float piste[kTaillePistes / 4] = {};
  for (size_t k = 0; k < kTaillePistes / 4; ++k) piste[k] = static_cast<float>(k % 16) / 16.0f;
  c->MessageMiseAjourAlgoSequenceurPitch(0, piste);
  c->MessageMiseAjourAlgoSequenceurVelo(0, piste);
  c->MessageMiseAjourAlgoSequenceurTrig(0, piste);
  const int selection[kNbrLayers] = {1, 0, 1};
  c->MessageMiseAjourCurrentVoiceEdit(selection, 2);
  c->TraitEvenement(60, 100, 0, 0, 0);
  c->DemandeReprogrammation();
  {
    TolvController::CLot lot(c);  // a program named anew: its tag records go as the batch ends
    std::snprintf(c->Coeur()->ProgrammeCourant().infoProgramme.nom, sizeof(InfoPreset::nom), "Seed");
  }
  // The processor's reports, as its core makes them.
  auto* p = static_cast<TolvVST3*>(instance->Composant());
  p->MiseAjourRoutage(1, 0, 2, 1, 0);
  int menus[25];
  for (int k = 0; k < 25; ++k) menus[k] = k % 4;
  p->MiseAjourMenuRoutage(menus);
  p->MiseAJourSequenceurPitch();
  p->MiseAJourSequenceurVelo();
  p->MiseAJourSequenceurTrig();
  p->InvalidClavier();
  instance.Joue(8192);  // notes sound: keyboard and sequencer reports come back
  const std::vector<hote::stMessageVu> vus = instance->Messages().Copie();
  // Some ids stand in both lists, since direction and not id decides where a message goes. Their
  // positions differ: kUpdateParameter is 1 here and 15 in the controller's list.
  Messages(vus, false, "messages_processeur",
           {kIdleIntMessage, kUpdateParameter, kChunkPreset, kChunkLayer, kChunkPresetSequenceur,
            kMiseAJourAlgoSequenceurPitch, kMiseAJourAlgoSequenceurVelo, kMiseAJourAlgoSequenceurTrig,
            kMajCurrentVoiceSelect, kTraitEvenement, kReprogrammation, kTextMessage, kGuiClavierChanged,
            kChunkInfoPreset});
  Messages(vus, true, "messages_controleur",
           {kGuiClavierChanged, kIsSeqTrackRecorded, kIsVoiceTrig, kSeqRunning, kMajSeqNbrClock,
            kMiseAjourGUISequenceurPitch, kMiseAjourGUISequenceurVelo, kMiseAjourGUISequenceurTrig,
            kMiseAJourMurmel, kMajRoutage, kMajMenuRoutage, kMajClavier, kInvalidClavier, kTextMessage,
            kChunkPreset, kUpdateParameter});
}

// Blocks in the process harness's encoding: a chord played, automated and
// released, a flush, and a block without context.
void Traitement() {
  Octets o;
  // Field order and widths here are the encoding itself. Each count takes one byte, so a block can
  // carry at most 255 events and 255 parameters.
  auto bloc = [&](uint16 code, std::vector<Vst::Event> evenements,
                  std::vector<std::pair<uint16, double>> parametres, uint8 transport) {
    Pousse(o, code);
    o.push_back(static_cast<uint8_t>(evenements.size()));
    for (const Vst::Event& e : evenements) {
      o.push_back(0);
      Pousse<int32>(o, e.sampleOffset);
      Pousse<double>(o, 0.0);
      Pousse<uint16>(o, 0);
      o.push_back(e.type == Vst::Event::kNoteOnEvent ? 0 : 1);
      Pousse<int16>(o, 0);
      Pousse<int16>(o, e.noteOn.pitch);
      Pousse<float>(o, 0.0f);
      Pousse<float>(o, e.noteOn.velocity);
      Pousse<int32>(o, 0);
      // In VST3 a note id of -1 means that the host gives the note none.
      Pousse<int32>(o, -1);
    }
    o.push_back(static_cast<uint8_t>(parametres.size()));
    for (auto [id, v] : parametres) {
      Pousse<uint16>(o, id);
      o.push_back(0);  // one point
      Pousse<int32>(o, 0);
      Pousse<double>(o, v);
    }
    o.push_back(transport);
    // This bit announces one double and two 32-bit integers after the transport byte. They must be
    // left out when it is clear; of the blocks below only the first sets it.
    if (transport & 4) {
      Pousse<double>(o, 140.0);
      Pousse<int32>(o, 3);
      Pousse<int32>(o, 4);
    }
  };
  // Note-offs are filled through noteOn as well, because bloc reads pitch and velocity of both
  // kinds from that member. The event only carries values to the encoder.
  auto note = [](bool on, int16 cle, int32 decalage) {
    Vst::Event e{};
    e.type = on ? Vst::Event::kNoteOnEvent : Vst::Event::kNoteOffEvent;
    e.sampleOffset = decalage;
    e.noteOn.pitch = cle;
    e.noteOn.velocity = 0.8f;
    return e;
  };
  // The five blocks form one sequence in a single seed: keys 60, 64 and 67 go down in the first,
  // 60 and 64 come up in the fourth and 67 in the last, so no key is left held.
  bloc(511, {note(true, 60, 0), note(true, 64, 10), note(true, 67, 100)}, {{6, 0.4}, {34, 0.9}}, 2 | 4);
  bloc(255, {}, {{36, 0.7}, {38, 1.0}, {39, 0.2}}, 2);
  bloc(0, {}, {{6, 0.9}}, 0);
  bloc(127, {note(false, 60, 5), note(false, 64, 6)}, {{33, 0.6}}, 1);
  bloc(511, {note(false, 67, 0)}, {}, 2);
  Graine("traitement", "accord", o);
}

void Fichiers() {
  const std::string dossier = tolv::fuzz::DossierTemporaire() + "graines/";
  std::unique_ptr<CSyntheVorn> coeur = tolv::fuzz::CoeurAvecBibliotheques(dossier);
  static const int kGenres[3] = {1, 24, 41};
  static const char* const kSous[3] = {"User/", "User/Sequencer/", "User/Layer/"};
  // One index runs through kinds, folders and export functions and also becomes the selector byte,
  // so these tables must keep the order of the harnesses' own: programs, patterns, layers.
  int (CSyntheVorn::*const exports[3])(const char*, const char*) = {
      &CSyntheVorn::ExportBanque, &CSyntheVorn::ExportSequencer, &CSyntheVorn::ExportLayer};
  for (int k = 0; k < 3; ++k) {
    const int genre = kGenres[k];
    for (int n = 0; n < 2; ++n) {
      const std::string nom = "Item " + std::to_string(n);
      coeur->ChangeNomPreset(genre, nom.c_str());
      coeur->ChangeNomBanque(genre, "Bank");
      coeur->ChangeNomAuteur(genre, "Author");
      coeur->ChangeNomType(genre, "Type");
      coeur->NouveauPreset(genre, 0);
    }
    const std::string utilisateur = dossier + kSous[k];
    Graine("infos_preset", "genre" + std::to_string(genre),
           Avec(static_cast<uint8_t>(k), LitFichier(utilisateur + "preset1001.inf")));
    // Selectors 0 to 2 leave the parameter harness's higher bits clear, so these seeds are read
    // with GUI follow and layer extraction off and a layer number of -1.
    Graine("fichier_parametres", "genre" + std::to_string(genre),
           Avec(static_cast<uint8_t>(k), LitFichier(utilisateur + "preset1001.prt")));
    // The three kinds share this path, so each export is read back before the next one is made.
    const std::string echange = dossier + "echange.ekvo";
    (coeur.get()->*exports[k])(echange.c_str(), "Shared");
    Graine("banque", "genre" + std::to_string(genre), Avec(static_cast<uint8_t>(k), LitFichier(echange)));
  }

  const std::string reglages = dossier + "reglages/";
  fs::create_directories(reglages);
  CSyntheVorn r;
  // A second core with its own folder writes the settings; the folder has to be chosen before the
  // calls that write the files read back below.
  r.ChoisitDossiers(reglages.c_str(), "");
  r.InitTotalePresetDefault(1);
  r.EcritureOptions();
  r.MiseAJourTableValeurDefaut(1);
  Graine("reglages", "options", Avec(1, LitFichier(reglages + "options")));
  Graine("reglages", "InitSettings", Avec(0, LitFichier(reglages + "InitSettings")));

  stPlanMidi plan{};
  r.PlanMidiCourant(&plan);
  CSyntheVorn::EcritPlanMidi((reglages + "ControlMIDI2").c_str(), plan);
  // No selector byte here: the map harness takes its whole input as the file.
  Graine("carte_midi", "courante", LitFichier(reglages + "ControlMIDI2"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Graine joins the root and the harness name directly, so the slash is added here.
  racine = std::string(argv[1]) + "/";
  Etats();
  MessagesDesDeuxCotes();
  Traitement();
  Fichiers();
  return 0;
}
