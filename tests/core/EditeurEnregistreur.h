/*
 * Stands in for the editor in tests, so that a core can run with a GUI side but no window. The
 * overrides mostly pass their arguments to one formatter that appends to the journal; widget
 * refreshes go to per-tag maps instead, and the two state queries return values the test sets
 * beforehand. Tests usually empty the records after start-up, act on the core, then search the
 * journal by whole line or by prefix.
 */
#pragma once
// A GUI side that records what the core asks of it: every call as one line
// "Name(arg,arg)" in order, and the last value shown per widget tag. Tests read
// the journal to check which operations follow, in which order, with which
// arguments.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "core/runtime/MiseAJourGraphisme.h"

namespace tolv::essai {

class CEditeurEnregistreur : public CMiseAJourGraphisme {
 public:
  // Widget refreshes and the two state queries leave no line here, so their order relative to the
  // other calls can't be read from it.
  std::vector<std::string> journal;
  std::map<int, float> montre;   // last value shown per tag
  std::map<int, int> nbrMontre;  // how often each tag was shown
  int reponseMustUpdate = 0;
  int fenetreOuverte = 0;
  // Keeps the exact floats, where the journal text rounds them.
  std::vector<std::pair<int, float>> editions;  // setParameter calls
  // Not owned: it must stay alive as long as edits can arrive. While null, edits are recorded and
  // go no further.
  CSyntheVorn* hote = nullptr;                  // when set, edits come back as the host's

  // Clears the records only; the preset answers and the host link stay as the test set them.
  void Vide() {
    journal.clear();
    montre.clear();
    nbrMontre.clear();
    editions.clear();
  }
  // Needs the whole line, closing parenthesis included.
  bool Contient(const std::string& ligne) const {
    for (const std::string& l : journal)
      if (l == ligne) return true;
    return false;
  }
  // A name without its "(" also counts longer names: "MiseAjourMenuPreset" matches the
  // "MiseAjourMenuPresetLayer" lines too.
  int Compte(const std::string& prefixe) const {
    int n = 0;
    for (const std::string& l : journal) n += l.compare(0, prefixe.size(), prefixe) == 0;
    return n;
  }
  // The lines that start with `prefixe`, in order.
  std::vector<std::string> Lignes(const std::string& prefixe) const {
    std::vector<std::string> r;
    for (const std::string& l : journal)
      if (l.compare(0, prefixe.size(), prefixe) == 0) r.push_back(l);
    return r;
  }

  void setParameter(int index, float valeur) override {
    editions.emplace_back(index, valeur);
    Note("setParameter", index, valeur);
    // Forwarded after recording, so whatever the core calls back in response lands behind this
    // edit in the journal.
    if (hote != nullptr) hote->setParameter(index, valeur);
  }
  void MiseAjourComposantGraphique(int tag, float valeur) override {
    montre[tag] = valeur;
    ++nbrMontre[tag];
  }
  void OpenCloseFenetreMIDI(int ouvert, int index) override { Note("OpenCloseFenetreMIDI", ouvert, index); }
  void setDurty() override { Note("setDurty"); }
  int MustUpdateComposants() override { return reponseMustUpdate; }
  int IsFenetreOuverte() override { return fenetreOuverte; }
  void UpdateMenuField(int champ) override { Note("UpdateMenuField", champ); }
  void SelectZoomOctave(int etendue, float decalage) override { Note("SelectZoomOctave", etendue, decalage); }
  void ChangementTypeComposant(int tag, int variante) override {
    Note("ChangementTypeComposant", tag, variante);
  }
  // The curve's values are not read; only its number and the step count can be checked.
  void MiseAJourCourbeSequencer(int courbe, float*, int pas) override {
    Note("MiseAJourCourbeSequencer", courbe, pas);
  }
  void MiseAJourTriggSequencer(int rangee, float*, int pas) override {
    Note("MiseAJourTriggSequencer", rangee, pas);
  }
  void MiseAJourTimeSlotSequencer(int pas) override { Note("MiseAJourTimeSlotSequencer", pas); }
  void MiseAJourTempsStep(float porte, int c) override { Note("MiseAJourTempsStep", porte, c); }
  void SelectCourbe(int piste, int on) override { Note("SelectCourbe", piste, on); }
  void MiseAJourEffects(float v) override { Note("MiseAJourEffects", v); }
  void MiseAJourKeyb(float v, int i) override { Note("MiseAJourKeyb", v, i); }
  void MiseAjourPositionSolo(int v) override { Note("MiseAjourPositionSolo", v); }
  void MiseAjourModeSplitDouble(int mode, int bas) override { Note("MiseAjourModeSplitDouble", mode, bas); }
  void MiseAjourProgBack(int v) override { Note("MiseAjourProgBack", v); }
  void CheckMenuSequencer() override { Note("CheckMenuSequencer"); }
  void SelectVelocite(int on) override { Note("SelectVelocite", on); }
  void SelectEditSequencer(int piste) override { Note("SelectEditSequencer", piste); }
  // Reads eight flags from `s` and writes any non-zero one as 1: layers 0 and 2 selected with
  // layer 2 edited gives "MessageMiseAjourCurrentVoiceEdit(10100000,2)".
  int MessageMiseAjourCurrentVoiceEdit(const int* s, int layer) override {
    std::string t;
    for (int k = 0; k < 8; ++k) t += s[k] ? '1' : '0';
    journal.push_back("MessageMiseAjourCurrentVoiceEdit(" + t + "," + std::to_string(layer) + ")");
    return 1;
  }
  void MiseAjourModePWM(int osc, int on) override { Note("MiseAjourModePWM", osc, on); }
  void MiseAjourMenuPolyUpperLower(int a, int n) override { Note("MiseAjourMenuPolyUpperLower", a, n); }
  void EnvoieChunk() override { Note("EnvoieChunk"); }
  void MessageEnvoieChunkLayer() override { Note("MessageEnvoieChunkLayer"); }
  void MidiLearnOnOff(int on, int index) override { Note("MidiLearnOnOff", on, index); }
  void OuvrirErreurFolder() override { Note("OuvrirErreurFolder"); }
  void ControllerUpdateDisplay() override { Note("ControllerUpdateDisplay"); }
  void MiseAjourMenuPreset(int a) override { Note("MiseAjourMenuPreset", a); }
  void MiseAjourMenuPresetLayer(int a) override { Note("MiseAjourMenuPresetLayer", a); }

 private:
  static std::string Texte(int v) { return std::to_string(v); }
  // Default stream format, six significant digits: 1.0f gives "1", just like the int, and
  // 0.8333333f gives "0.833333". Expected lines must be spelled that way.
  static std::string Texte(float v) {
    std::ostringstream t;
    t << v;
    return t.str();
  }
  // The comma fold runs left to right, so arguments keep their order, and `premier` holds back the
  // comma before the first; with no arguments the line is "setDurty()".
  template <class... A>
  void Note(const char* nom, A... args) {
    std::string l = std::string(nom) + "(";
    bool premier = true;
    ((l += (premier ? "" : ","), l += Texte(args), premier = false), ...);
    journal.push_back(l + ")");
  }
};

}  // namespace tolv::essai
