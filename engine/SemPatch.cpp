// Patch-bay dispatch of the voice: one table row per id (SemIds.cpp), one call on
// the module of that row. Ids that name no module of this voice do nothing.
#include "engine/Sem.h"

namespace tolv {

using M = ModuleSem;

// Turns a source id into the exchange record of the output it names: IdSource gives the row, the
// switch picks the member, and slot and port go on to that member. ConnectionModule hands the
// result straight to InitStructureEchange, so null is a normal answer here. Source 100, for
// example, lies in the engine's range 86..121, reaches the default branch and ends as a connection
// that does nothing.
stEchangeAudio* CSem::RechercheStructureEchange(int source) {
  const stIdSource& r = IdSource(source);
  switch (r.module) {
    // One oscillator object serves both channels, so the slot travels as an argument here instead
    // of picking an array element.
    case M::kOscillateur:
      return osc_.GetStructureEchangeSortie(r.slot, r.port);
    // For modules held several times the slot indexes the member array directly, so the table rows
    // must keep within the array: 0..2 for these amplifiers and the LFOs, 0..3 for the envelopes.
    case M::kVca1:
      return vca1_[r.slot].GetStructureEchangeSortie();
    case M::kVca2:
      return vca2_.GetStructureEchangeSortie();
    case M::kVca3:
      return vca3_.GetStructureEchangeSortie();
    case M::kVca4:
      return vca4_.GetStructureEchangeSortie();
    case M::kVca6:
      return vca6_.GetStructureEchangeSortie();
    case M::kEnveloppe:
      return env_[r.slot].GetStructureEchangeSortie(r.port);
    case M::kLfo:
      return lfo_[r.slot].GetStructureEchangeSortie(r.port);
    case M::kMurmel:
      return murmel_.GetStructureEchangeSortie(r.port);
    case M::kRythm:
      return rythm_.GetStructureEchangeSortie(r.port);
    case M::kFiltreDynamique:
      return filtre_.GetStructureEchangeSortie();
    // The further modules are never initialised here: they hand out no output.
    case M::kLecteur:
      return lecteur_.GetStructureEchangeSortie(r.port);
    case M::kChaos:
      return chaos_.GetStructureEchangeSortie(r.port);
    case M::kOscFM:
      return fm_.GetStructureEchangeSortie(r.port);
    case M::kVoltageProcessor:
      return voltage_.GetStructureEchangeSortie();
    case M::kSampleAndHold:
      return sampleAndHold_.GetStructureEchangeSortie();
    case M::kFiltreStatique:
      return filtreStatique_.GetStructureEchangeSortie();
    case M::kFiltre12dB:
      return filtre12dB_.GetStructureEchangeSortie();
    case M::kFiltreFormant:
      return formant_.GetStructureEchangeSortie();
    default:
      return nullptr;  // reserved ids, the engine's ids
  }
}

// Counterpart of RechercheStructureEchange, with the same row lookup and the same choice of
// member, slot and port. The two switches have to stay in step: a module present only in the
// lookup would hand out outputs that a disconnection never gives back.
void CSem::LibereStructureEchangeSortie(int source) {
  const stIdSource& r = IdSource(source);
  switch (r.module) {
    case M::kOscillateur:
      osc_.LibereStructureEchangeSortie(r.slot, r.port);
      break;
    case M::kVca1:
      vca1_[r.slot].LibereStructureEchangeSortie();
      break;
    case M::kVca2:
      vca2_.LibereStructureEchangeSortie();
      break;
    case M::kVca3:
      vca3_.LibereStructureEchangeSortie();
      break;
    case M::kVca4:
      vca4_.LibereStructureEchangeSortie();
      break;
    case M::kVca6:
      vca6_.LibereStructureEchangeSortie();
      break;
    case M::kEnveloppe:
      env_[r.slot].LibereStructureEchangeSortie(r.port);
      break;
    case M::kLfo:
      lfo_[r.slot].LibereStructureEchangeSortie(r.port);
      break;
    case M::kMurmel:
      murmel_.LibereStructureEchangeSortie(r.port);
      break;
    case M::kRythm:
      rythm_.LibereStructureEchangeSortie(r.port);
      break;
    case M::kFiltreDynamique:
      filtre_.LibereStructureEchangeSortie();
      break;
    case M::kLecteur:
      lecteur_.LibereStructureEchangeSortie(r.port);
      break;
    case M::kChaos:
      chaos_.LibereStructureEchangeSortie(r.port);
      break;
    case M::kOscFM:
      fm_.LibereStructureEchangeSortie(r.port);
      break;
    case M::kVoltageProcessor:
      voltage_.LibereStructureEchangeSortie();
      break;
    case M::kSampleAndHold:
      sampleAndHold_.LibereStructureEchangeSortie();
      break;
    case M::kFiltreStatique:
      filtreStatique_.LibereStructureEchangeSortie();
      break;
    case M::kFiltre12dB:
      filtre12dB_.LibereStructureEchangeSortie();
      break;
    case M::kFiltreFormant:
      formant_.LibereStructureEchangeSortie();
      break;
    default:
      break;
  }
}

// Attaches a source record to the input a destination id names. The key cle identifies the
// connection within that input, and the same value is needed later to remove it or to set its
// amount. The result is whatever the module's connection call returns; it is 0 when there is
// nothing to connect, when the id names no module, and for those triggers whose call gives no
// result to pass on.
int CSem::InitStructureEchange(int destination, int cle, stEchangeAudio* source, int opt1, int opt2) {
  // A source id that names no output gives no record: nothing to connect.
  if (!source) return 0;
  // Looked up only once the source is known to exist. An id outside 0..338 yields a row naming
  // nothing and falls through to the default branch, so no range test is needed here.
  const stIdDestination& r = IdDestination(destination);
  switch (r.module) {
    case M::kOscillateur:
      return osc_.ConnectionEntree(r.slot, r.port, source, cle, opt1, opt2);
    case M::kVca1:
      return vca1_[r.slot].ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kVca2:
      return vca2_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kVca3:
      return vca3_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kVca4:
      return vca4_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kVca6:
      return vca6_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    // The row's genre has to be tested before its port is used, because the same field means a
    // trigger port for ConnectionTrigg and an input type for ConnectionEntree. The trigger form
    // takes no options, so opt1 and opt2 are dropped on that path.
    case M::kEnveloppe:
      if (r.genre == GenreEntree::kTriggCle) {
        env_[r.slot].ConnectionTrigg(r.port, source, cle);
        return 0;
      }
      return env_[r.slot].ConnectionEntree(r.port, source, cle, opt1, opt2);
    // Unlike the envelope, the LFO's trigger connection gives a result, which is returned as it
    // is.
    case M::kLfo:
      if (r.genre == GenreEntree::kTriggCle) return lfo_[r.slot].ConnectionTrigg(r.port, source, cle);
      return lfo_[r.slot].ConnectionEntree(r.port, source, cle, opt1, opt2);
    // These triggers hold one source, so the key is not passed on. RHYTHM follows the same pattern
    // below.
    case M::kMurmel:
      if (r.genre == GenreEntree::kTriggUnique) {
        murmel_.ConnectionTrigg(r.port, source);
        return 0;
      }
      return murmel_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kRythm:
      if (r.genre == GenreEntree::kTriggUnique) {
        rythm_.ConnectionTrigg(r.port, source);
        return 0;
      }
      return rythm_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kFiltreDynamique:
      return filtre_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kLecteur:
      return lecteur_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kChaos:
      return chaos_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kOscFM:
      return fm_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kVoltageProcessor:
      return voltage_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kSampleAndHold:
      return sampleAndHold_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kFiltreStatique:
      return filtreStatique_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kFiltre12dB:
      return filtre12dB_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    case M::kFiltreFormant:
      return formant_.ConnectionEntree(r.port, source, cle, opt1, opt2);
    default:
      return 0;
  }
}

// Removes one connection from an input. The genre picks the same family of calls as in
// InitStructureEchange, so a connection made through ConnectionTrigg is taken off through
// DeconnectionTrigg, and a list entry through DeconnectionEntree with the key it was made with.
void CSem::LibereStructureEchangeEntree(int destination, int cle) {
  const stIdDestination& r = IdDestination(destination);
  switch (r.module) {
    case M::kOscillateur:
      osc_.DeconnectionEntree(r.slot, r.port, cle);
      break;
    case M::kVca1:
      vca1_[r.slot].DeconnectionEntree(r.port, cle);
      break;
    case M::kVca2:
      vca2_.DeconnectionEntree(r.port, cle);
      break;
    case M::kVca3:
      vca3_.DeconnectionEntree(r.port, cle);
      break;
    case M::kVca4:
      vca4_.DeconnectionEntree(r.port, cle);
      break;
    case M::kVca6:
      vca6_.DeconnectionEntree(r.port, cle);
      break;
    // Envelope and LFO triggers are keyed, so only the connection with this key is addressed, in
    // contrast to the MURMEL and RHYTHM triggers further down.
    case M::kEnveloppe:
      if (r.genre == GenreEntree::kTriggCle)
        env_[r.slot].DeconnectionTrigg(r.port, cle);
      else
        env_[r.slot].DeconnectionEntree(r.port, cle);
      break;
    case M::kLfo:
      if (r.genre == GenreEntree::kTriggCle)
        lfo_[r.slot].DeconnectionTrigg(r.port, cle);
      else
        lfo_[r.slot].DeconnectionEntree(r.port, cle);
      break;
    case M::kMurmel:
      if (r.genre == GenreEntree::kTriggUnique)
        murmel_.DeconnectionTrigg(r.port);  // the single source goes, whatever the key
      else
        murmel_.DeconnectionEntree(r.port, cle);
      break;
    case M::kRythm:
      if (r.genre == GenreEntree::kTriggUnique)
        rythm_.DeconnectionTrigg(r.port);
      else
        rythm_.DeconnectionEntree(r.port, cle);
      break;
    case M::kFiltreDynamique:
      filtre_.DeconnectionEntree(r.port, cle);
      break;
    case M::kLecteur:
      lecteur_.DeconnectionEntree(r.port, cle);
      break;
    case M::kChaos:
      chaos_.DeconnectionEntree(r.port, cle);
      break;
    case M::kOscFM:
      fm_.DeconnectionEntree(r.port, cle);
      break;
    case M::kVoltageProcessor:
      voltage_.DeconnectionEntree(r.port, cle);
      break;
    case M::kSampleAndHold:
      sampleAndHold_.DeconnectionEntree(r.port, cle);
      break;
    case M::kFiltreStatique:
      filtreStatique_.DeconnectionEntree(r.port, cle);
      break;
    case M::kFiltre12dB:
      filtre12dB_.DeconnectionEntree(r.port, cle);
      break;
    case M::kFiltreFormant:
      formant_.DeconnectionEntree(r.port, cle);
      break;
    default:
      break;
  }
}

// Sets the amount of a connection. The argument order differs from InitStructureEchange: the key
// comes before the port here, while ConnectionEntree takes the port first. Both are plain
// integers, so the compiler accepts them swapped and the amount would go to another connection or
// input. Only reserve2 reaches the modules, placed ahead of the amount.
void CSem::InitAmountStructureEchange(int destination, int source, int base, float amount, int /*reserve1*/,
                                      int reserve2) {
  const stIdDestination& r = IdDestination(destination);
  if (!r.amount) return;  // triggers, sync and the other inputs without amounts
  // Must be the same sum that ConnectionModule uses, or the module is asked about a key it was
  // never given. Source 40 with base 200 is connected under key 240, and its amount is set under
  // 240 as well.
  const int cle = source + base;
  switch (r.module) {
    // The channel comes first, then key and port as for the other modules.
    case M::kOscillateur:
      osc_.AmountConnectionEntree(r.slot, cle, r.port, reserve2, amount);
      break;
    case M::kVca1:
      vca1_[r.slot].AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kVca2:
      vca2_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kVca3:
      vca3_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kVca4:
      vca4_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kVca6:
      vca6_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kEnveloppe:
      env_[r.slot].AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kLfo:
      lfo_[r.slot].AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kMurmel:
      murmel_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kRythm:
      rythm_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kFiltreDynamique:
      filtre_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kLecteur:
      lecteur_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kChaos:
      chaos_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kOscFM:
      fm_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kVoltageProcessor:
      voltage_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kSampleAndHold:
      sampleAndHold_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kFiltreStatique:
      filtreStatique_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kFiltre12dB:
      filtre12dB_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    case M::kFiltreFormant:
      formant_.AmountConnectionEntree(cle, r.port, reserve2, amount);
      break;
    default:
      break;
  }
}

// Makes a whole connection from two ids: it fetches the source's record, then attaches it to the
// destination under the key source + base. Distinct connections on one input need distinct sums,
// since source 3 with base 10 and source 13 with base 0 both give key 13. The result is 0 whether
// or not anything was connected, so callers learn nothing from it.
int CSem::ConnectionModule(int destination, int source, int base, int opt1, int opt2) {
  InitStructureEchange(destination, source + base, RechercheStructureEchange(source), opt1, opt2);
  return 0;
}

// Undoes ConnectionModule and needs the same destination, source and base, because the key is
// rebuilt from them.
void CSem::DeconnectionModule(int destination, int source, int base) {
  // A negative id stands for no connection at all, so neither side is touched, even when the other
  // id is valid.
  if (destination < 0 || source < 0) return;
  // The input is detached first, so that it has dropped the connection by the time the output is
  // released on the next line.
  LibereStructureEchangeEntree(destination, source + base);
  LibereStructureEchangeSortie(source);
}

}  // namespace tolv
