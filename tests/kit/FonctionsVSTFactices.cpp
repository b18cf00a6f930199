/*
 * Turns the editor's commands into lines of text appended to journal in call order, which a test
 * reads whole or through appels(). Parameter writes also store the value, which ParamToValue()
 * then shows. The listener at the end logs control events in the same form.
 */
#include "tests/kit/FonctionsVSTFactices.h"

#include <cstdio>

namespace tolv {

namespace {
std::string format(const char* f, int a, float b) {
  char t[96];
  std::snprintf(t, sizeof t, f, a, b);
  return t;
}
std::string format(const char* f, int a) {
  char t[64];
  std::snprintf(t, sizeof t, f, a);
  return t;
}
}  // namespace

// Only the start of an entry is compared: "setParameter" also finds the setParameterAutomated
// entries, "setParameter(" does not, and an empty prefix finds all.
std::vector<std::string> CFonctionsVSTFactices::appels(const std::string& prefixe) const {
  std::vector<std::string> r;
  for (auto& e : journal)
    if (e.compare(0, prefixe.size(), prefixe) == 0) r.push_back(e);
  return r;
}

const char* CFonctionsVSTFactices::ParamName(int index, int) {
  std::snprintf(tampon, sizeof tampon, "Param %d", index);
  return tampon;
}

// A non-empty texteValeur replaces the number. Otherwise the text sits in tampon, which
// ParamName() also writes, so the next call of either can overwrite it.
const char* CFonctionsVSTFactices::ParamToValue(int index) {
  if (!texteValeur.empty()) return texteValeur.c_str();
  std::snprintf(tampon, sizeof tampon, "%.2f", valeurs[index & 1023]);
  return tampon;
}

void CFonctionsVSTFactices::SetValeurDefaut(int index, float v) {
  defauts[index & 1023] = v;
  journal.push_back(format("SetValeurDefaut(%d,%.3f)", index, v));
}

void CFonctionsVSTFactices::IndiqueBoutons(int boutons, int tag) {
  char t[64];
  std::snprintf(t, sizeof t, "IndiqueBoutons(%d,%d)", boutons, tag);
  journal.push_back(t);
}

// The mask keeps the slot within 0..1023 while the log keeps the index as given: index 1030 writes
// slot 6 and is logged as 1030.
void CFonctionsVSTFactices::setParameter(int index, float v) {
  valeurs[index & 1023] = v;
  journal.push_back(format("setParameter(%d,%.3f)", index, v));
}

void CFonctionsVSTFactices::setParameterAutomated(int index, float v) {
  valeurs[index & 1023] = v;
  journal.push_back(format("setParameterAutomated(%d,%.3f)", index, v));
}

void CFonctionsVSTFactices::controlBeginEditVST(int index) {
  journal.push_back(format("beginEdit(%d)", index));
}
void CFonctionsVSTFactices::controlEndEditVST(int index) { journal.push_back(format("endEdit(%d)", index)); }

int CFonctionsVSTFactices::TraitEvenement(int a, int b, int c, int d, int e) {
  char t[96];
  std::snprintf(t, sizeof t, "TraitEvenement(%d,%d,%d,%d,%d)", a, b, c, d, e);
  journal.push_back(t);
  return retourNote;
}

// The floats are neither read nor logged, only their count.
void CFonctionsVSTFactices::SetMatriceFloatFromGUI(int index, float*, int n) {
  char t[64];
  std::snprintf(t, sizeof t, "SetMatriceFloat(%d,%d)", index, n);
  journal.push_back(t);
}

void CEcouteurTest::valueChanged(ui::CControl* c) {
  journal.push_back(format("valueChanged(%d,%.3f)", c->getTag(), c->getValue()));
  valeurs.push_back(c->getValue());
}

void CEcouteurTest::controlBeginEdit(ui::CControl* c) { journal.push_back(format("begin(%d)", c->getTag())); }
void CEcouteurTest::controlEndEdit(ui::CControl* c) { journal.push_back(format("end(%d)", c->getTag())); }

}  // namespace tolv
