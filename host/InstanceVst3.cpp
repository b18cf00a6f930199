#include "host/InstanceVst3.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <thread>

#include "host/AllocationsAudio.h"
#include "public.sdk/source/common/memorystream.h"

namespace tolv::hote {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::uint64_t FilCourant() { return static_cast<std::uint64_t>(pthread_self()); }

// The DAW's audio thread: runs one process call at a time for the main thread,
// which waits for it.
class CInstanceVst3::CFilAudio {
 public:
  CFilAudio() : fil([this] { Boucle(); }) {}
  ~CFilAudio() {
    {
      std::lock_guard<std::mutex> garde(verrou);
      fin = true;
    }
    reveil.notify_all();
    fil.join();
  }

  tresult Execute(IAudioProcessor* p, ProcessData& d, std::uint64_t& quel) {
    std::unique_lock<std::mutex> attente(verrou);
    processeur = p;
    donnees = &d;
    fait = false;
    reveil.notify_all();
    reveil.wait(attente, [this] { return fait; });
    quel = filId;
    return resultat;
  }

 private:
  void Boucle() {
    std::unique_lock<std::mutex> attente(verrou);
    filId = FilCourant();
    for (;;) {
      reveil.wait(attente, [this] { return fin || donnees != nullptr; });
      if (fin) return;
      ProcessData* d = donnees;
      attente.unlock();
      MarqueTraitement(true);
      const tresult r = processeur->process(*d);
      MarqueTraitement(false);
      attente.lock();
      resultat = r;
      donnees = nullptr;
      fait = true;
      reveil.notify_all();
    }
  }

  std::mutex verrou;
  std::condition_variable reveil;
  IAudioProcessor* processeur = nullptr;
  ProcessData* donnees = nullptr;
  tresult resultat = kResultOk;
  bool fait = false, fin = false;
  std::uint64_t filId = 0;
  std::thread fil;  // last: starts once the fields above exist
};

CInstanceVst3::CInstanceVst3(CModuleVst3& m, CApplicationHote& h, bool filAudioSepare) : module(m), hote(h) {
  if (filAudioSepare) filAudio = std::make_unique<CFilAudio>();
}

CInstanceVst3::~CInstanceVst3() { Termine(); }

bool CInstanceVst3::Echec(const std::string& message) {
  erreur = message;
  Termine();
  return false;
}

bool CInstanceVst3::Cree(const stClasse* classe, eConnexion mode) {
  Termine();
  erreur.clear();
  if (!classe) classe = module.PremiereClasse(kVstAudioEffectClass);
  if (!classe) return Echec("the module has no \"" + std::string(kVstAudioEffectClass) + "\"");
  composant = module.Cree<IComponent>(classe->id);
  if (!composant) return Echec("cannot create " + classe->nom);
  if (composant->initialize(&hote) != kResultOk) return Echec("the processor's initialize failed");
  if (composant->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processeur)) != kResultOk) {
    processeur = nullptr;
    return Echec("the component has no IAudioProcessor");
  }

  TUID cid{};
  if (composant->getControllerClassId(cid) == kResultOk && FUID::fromTUID(cid).isValid()) {
    controleur = module.Cree<IEditController>(FUID::fromTUID(cid));
    if (!controleur) return Echec("cannot create the controller class the processor names");
    controleurSepare = true;
    if (controleur->initialize(&hote) != kResultOk) return Echec("the controller's initialize failed");
  } else if (composant->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controleur)) !=
             kResultOk) {
    controleur = nullptr;  // a processor without controller: it still plays
  }

  if (controleur) {
    if (composant->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&pointComposant)) !=
        kResultOk)
      pointComposant = nullptr;
    if (controleur->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&pointControleur)) !=
        kResultOk)
      pointControleur = nullptr;
    if (pointComposant && pointControleur && controleurSepare) {
      connexion = mode;
      switch (mode) {
        case eConnexion::kRelais:
          versControleur.Relie(pointControleur);
          versProcesseur.Relie(pointComposant);
          pointComposant->connect(&versControleur);
          pointControleur->connect(&versProcesseur);
          break;
        case eConnexion::kDirecte:
          pointComposant->connect(pointControleur);
          pointControleur->connect(pointComposant);
          break;
        case eConnexion::kDiffusion:
          diffusion.Relie(pointComposant, pointControleur);
          pointComposant->connect(&diffusion);
          pointControleur->connect(&diffusion);
          break;
      }
      relie = true;
    }
    gestionnaire.Relaie(EditionVersProcesseur, this);
    controleur->setComponentHandler(&gestionnaire);
    tresult r = kResultOk;
    const std::vector<std::uint8_t> etat = EtatProcesseur(&r);
    if (r == kResultOk) EtatVersControleur(etat);
  }
  return true;
}

void CInstanceVst3::Termine() {
  if (actif) Arrete();
  if (relie) {
    switch (connexion) {
      case eConnexion::kRelais:
        pointComposant->disconnect(&versControleur);
        pointControleur->disconnect(&versProcesseur);
        break;
      case eConnexion::kDirecte:
        pointComposant->disconnect(pointControleur);
        pointControleur->disconnect(pointComposant);
        break;
      case eConnexion::kDiffusion:
        pointComposant->disconnect(&diffusion);
        pointControleur->disconnect(&diffusion);
        break;
    }
    versControleur.Relie(nullptr);
    versProcesseur.Relie(nullptr);
    diffusion.Relie(nullptr);
    relie = false;
  }
  if (pointComposant) pointComposant->release();
  if (pointControleur) pointControleur->release();
  pointComposant = pointControleur = nullptr;
  if (controleur) {
    controleur->setComponentHandler(nullptr);
    if (controleurSepare) controleur->terminate();
    controleur->release();
    controleur = nullptr;
  }
  controleurSepare = false;
  gestionnaire.Relaie(nullptr, nullptr);
  if (processeur) processeur->release();
  processeur = nullptr;
  if (composant) {
    composant->terminate();
    composant->release();
    composant = nullptr;
  }
}

tresult CInstanceVst3::ArrangementSortie(SpeakerArrangement arrangement) {
  if (!processeur) return kNotInitialized;
  return processeur->setBusArrangements(nullptr, 0, &arrangement, 1);
}

BusInfo CInstanceVst3::InfoBus(MediaType type, BusDirection direction, int32 index) const {
  BusInfo info{};
  if (composant) composant->getBusInfo(type, direction, index, info);
  return info;
}

tresult CInstanceVst3::Prepare(double f, int32 bloc) {
  if (!processeur) return kNotInitialized;
  if (actif) Arrete();
  if (bloc < 1) return kInvalidArgument;
  ProcessSetup setup{kRealtime, kSample32, bloc, f};
  const tresult r = processeur->setupProcessing(setup);
  if (r != kResultOk) return r;
  frequence = f;
  blocMax = bloc;

  const int32 nbSorties = composant->getBusCount(kAudio, kOutput);
  std::vector<int32> canauxParBus;
  for (int32 i = 0; i < nbSorties; ++i) {
    composant->activateBus(kAudio, kOutput, i, true);
    SpeakerArrangement arrangement = 0;
    processeur->getBusArrangement(kOutput, i, arrangement);
    canauxParBus.push_back(SpeakerArr::getChannelCount(arrangement));
  }
  for (int32 i = 0; i < composant->getBusCount(kEvent, kInput); ++i)
    composant->activateBus(kEvent, kInput, i, true);

  canaux.clear();
  for (int32 n : canauxParBus)
    for (int32 c = 0; c < n; ++c) canaux.emplace_back(static_cast<size_t>(bloc), 0.0f);
  pointeurs.clear();
  for (auto& c : canaux) pointeurs.push_back(c.data());
  bus.assign(canauxParBus.size(), AudioBusBuffers{});
  size_t premier = 0;
  for (size_t i = 0; i < bus.size(); ++i) {
    bus[i].numChannels = canauxParBus[i];
    bus[i].channelBuffers32 = canauxParBus[i] > 0 ? pointeurs.data() + premier : nullptr;
    premier += static_cast<size_t>(canauxParBus[i]);
  }

  if (composant->setActive(true) != kResultOk) return kResultFalse;
  actif = true;
  processeur->setProcessing(true);
  return kResultOk;
}

void CInstanceVst3::Arrete() {
  if (!actif) return;
  processeur->setProcessing(false);
  composant->setActive(false);
  actif = false;
}

bool CInstanceVst3::Note(int32 decalage, int16 cle, float velocite, bool enfoncee, int16 canal) {
  Event e{};
  e.busIndex = 0;
  e.sampleOffset = decalage;
  e.flags = Event::kIsLive;
  if (enfoncee) {
    e.type = Event::kNoteOnEvent;
    e.noteOn = NoteOnEvent{canal, cle, 0.0f, velocite, 0, -1};
  } else {
    e.type = Event::kNoteOffEvent;
    e.noteOff = NoteOffEvent{canal, cle, velocite, -1, 0.0f};
  }
  return Evenement(e);
}

bool CInstanceVst3::Evenement(const Event& e) {
  Event copie = e;
  return evenements.addEvent(copie) == kResultOk;
}

bool CInstanceVst3::Parametre(ParamID id, int32 decalage, double valeur) {
  return entrants.Ajoute(id, decalage, valeur);
}

void CInstanceVst3::EditionVersProcesseur(void* donnees, ParamID id, double valeur) {
  auto* instance = static_cast<CInstanceVst3*>(donnees);
  std::lock_guard<std::mutex> garde(instance->verrouEditions);
  instance->editionsControleur.Ajoute(id, 0, valeur);
}

tresult CInstanceVst3::Lance(ProcessData& d) {
  {
    // Edits made in the controller reach the processor with the next block.
    std::lock_guard<std::mutex> garde(verrouEditions);
    for (int32 i = 0; i < editionsControleur.getParameterCount(); ++i) {
      auto* f = static_cast<CFileParametre*>(editionsControleur.getParameterData(i));
      double valeur = 0.0;
      if (f->DerniereValeur(valeur)) entrants.Ajoute(f->Id(), 0, valeur);
    }
    editionsControleur.Vide();
  }
  sortants.Vide();
  if (filAudio) return filAudio->Execute(processeur, d, filTraitement);
  filTraitement = FilCourant();
  MarqueTraitement(true);
  const tresult r = processeur->process(d);
  MarqueTraitement(false);
  return r;
}

tresult CInstanceVst3::Traite(int32 n) {
  if (!actif) return kNotInitialized;
  if (n < 1 || n > blocMax) return kInvalidArgument;
  const double secondes = static_cast<double>(transport.echantillon) / frequence;
  contexte = ProcessContext{};
  contexte.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                   ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                   ProcessContext::kContTimeValid | (transport.joue ? ProcessContext::kPlaying : 0);
  contexte.sampleRate = frequence;
  contexte.projectTimeSamples = transport.echantillon;
  contexte.continousTimeSamples = echantillonsRendus;
  contexte.tempo = transport.tempo;
  contexte.timeSigNumerator = transport.numerateur;
  contexte.timeSigDenominator = transport.denominateur;
  contexte.projectTimeMusic = secondes * transport.tempo / 60.0;
  const double mesure = 4.0 * transport.numerateur / std::max(1, transport.denominateur);
  contexte.barPositionMusic = std::floor(contexte.projectTimeMusic / mesure) * mesure;

  for (auto& c : canaux) std::fill(c.begin(), c.begin() + n, 0.0f);
  ProcessData d;
  d.processMode = kRealtime;
  d.symbolicSampleSize = kSample32;
  d.numSamples = n;
  d.numInputs = 0;
  d.inputs = nullptr;
  d.numOutputs = static_cast<int32>(bus.size());
  d.outputs = bus.empty() ? nullptr : bus.data();
  d.inputParameterChanges = &entrants;
  d.outputParameterChanges = &sortants;
  d.inputEvents = &evenements;
  d.outputEvents = nullptr;
  d.processContext = transport.contexte ? &contexte : nullptr;
  const tresult r = Lance(d);
  entrants.Vide();
  evenements.Vide();
  echantillonsRendus += n;
  if (transport.joue) transport.echantillon += n;
  hote.Boucle().Avance(1000.0 * n / frequence);
  return r;
}

tresult CInstanceVst3::Vidange() {
  if (!processeur) return kNotInitialized;
  ProcessData d;
  d.processMode = kRealtime;
  d.symbolicSampleSize = kSample32;
  d.numSamples = 0;
  d.numInputs = d.numOutputs = 0;
  d.inputs = d.outputs = nullptr;
  d.inputParameterChanges = &entrants;
  d.outputParameterChanges = &sortants;
  d.inputEvents = &evenements;
  d.processContext = nullptr;
  const tresult r = Lance(d);
  entrants.Vide();
  evenements.Vide();
  return r;
}

const float* CInstanceVst3::Sortie(int32 canal) const {
  return canal >= 0 && canal < Canaux() ? canaux[static_cast<size_t>(canal)].data() : nullptr;
}

std::vector<std::uint8_t> CInstanceVst3::EtatProcesseur(tresult* resultat) {
  MemoryStream flux;
  const tresult r = composant ? composant->getState(&flux) : kNotInitialized;
  if (resultat) *resultat = r;
  const auto* octets = reinterpret_cast<const std::uint8_t*>(flux.getData());
  return octets ? std::vector<std::uint8_t>(octets, octets + flux.getSize()) : std::vector<std::uint8_t>{};
}

tresult CInstanceVst3::ChargeEtatProcesseur(const std::vector<std::uint8_t>& octets) {
  if (!composant) return kNotInitialized;
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return composant->setState(&flux);
}

tresult CInstanceVst3::EtatVersControleur(const std::vector<std::uint8_t>& octets) {
  if (!controleur) return kNotInitialized;
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return controleur->setComponentState(&flux);
}

std::vector<std::uint8_t> CInstanceVst3::EtatControleur(tresult* resultat) {
  MemoryStream flux;
  const tresult r = controleur ? controleur->getState(&flux) : kNotInitialized;
  if (resultat) *resultat = r;
  const auto* octets = reinterpret_cast<const std::uint8_t*>(flux.getData());
  return octets ? std::vector<std::uint8_t>(octets, octets + flux.getSize()) : std::vector<std::uint8_t>{};
}

tresult CInstanceVst3::ChargeEtatControleur(const std::vector<std::uint8_t>& octets) {
  if (!controleur) return kNotInitialized;
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return controleur->setState(&flux);
}

std::vector<stParametre> CInstanceVst3::Parametres() const {
  std::vector<stParametre> liste;
  if (!controleur) return liste;
  const int32 n = controleur->getParameterCount();
  for (int32 i = 0; i < n; ++i) {
    ParameterInfo info{};
    if (controleur->getParameterInfo(i, info) != kResultOk) continue;
    stParametre p;
    p.id = info.id;
    p.titre = Utf8(info.title);
    p.titreCourt = Utf8(info.shortTitle);
    p.unites = Utf8(info.units);
    p.pas = info.stepCount;
    p.defaut = info.defaultNormalizedValue;
    p.drapeaux = info.flags;
    p.unite = info.unitId;
    liste.push_back(p);
  }
  return liste;
}

IMessage* CInstanceVst3::NouveauMessage(const char* id) {
  IMessage* m = allocateMessage(&hote);
  if (m) m->setMessageID(id);
  return m;
}

tresult CInstanceVst3::EnvoieAuProcesseur(IMessage* message) {
  if (relie && connexion == eConnexion::kRelais) return versProcesseur.notify(message);
  if (relie && connexion == eConnexion::kDiffusion) return diffusion.notify(message);
  return pointComposant ? pointComposant->notify(message) : kNotInitialized;
}

tresult CInstanceVst3::EnvoieAuControleur(IMessage* message) {
  if (relie && connexion == eConnexion::kRelais) return versControleur.notify(message);
  if (relie && connexion == eConnexion::kDiffusion) {
    // Delivered to the controller first, as the one it is meant for.
    diffusion.Relie(pointControleur, pointComposant);
    const tresult r = diffusion.notify(message);
    diffusion.Relie(pointComposant, pointControleur);
    return r;
  }
  return pointControleur ? pointControleur->notify(message) : kNotInitialized;
}

}  // namespace tolv::hote
