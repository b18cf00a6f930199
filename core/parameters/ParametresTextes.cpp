// Value texts: the physical value of a normalised parameter value as the host
// and the editor show it, the display fields of the internal range, and the
// small text helpers of the core. Every number goes through FormatC, so the
// texts are the same whatever the process locale.
#include <cmath>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/GenresTextes.h"
#include "core/parameters/TableNotes.h"
#include "core/parameters/TablesCourbes.h"

namespace tolv {

namespace {

// The first of the labels whose threshold (k / n) v is below, else the last.
const char* ZoneTexte(float v, std::initializer_list<const char*> textes) {
  // With three labels the limits are 1/3 and 2/3: v = 0.5 gives the second label, and a value
  // equal to a limit belongs to the zone above it.
  int n = static_cast<int>(textes.size());
  int k = 0;
  for (const char* t : textes) {
    // The last label is returned without a comparison, so v = 1.0 or more still gets a text; only
    // an empty list reaches the return after the loop.
    if (k == n - 1 || v < static_cast<float>(k + 1) / static_cast<float>(n)) return t;
    ++k;
  }
  return "";
}

}  // namespace

// A delay time synchronised to the tempo, as its fraction of the beat.
void CSyntheVorn::TexteTempoDelai(float v) {
  float w = 1.0f - v;  // the control runs from slow (bottom) to fast (top)
  // v = 0 gives w = 1, which is answered here and not through the table index.
  if (w == 1.0f)
    FormatC(texte_, sizeof texte_, "Tmp*8");
  else
    FormatC(texte_, sizeof texte_, "Tmp%s", sTableDecompTempoAffDelay[IndexDecompositionTempoDelay(w)]);
  // The text is complete as it stands; this flag stops getParameterDisplay from appending
  // ParamToUnit to it.
  texteAvecUnite_ = 1;
}

void CSyntheVorn::TexteTemps(float ms) {
  double t = ms;
  if (t < 10)
    FormatC(texte_, sizeof texte_, "%.2f ms", t);
  else if (t < 100)
    FormatC(texte_, sizeof texte_, "%.1f ms", t);
  else if (t < 1000)
    FormatC(texte_, sizeof texte_, "%.0f ms", t);
  else
    FormatC(texte_, sizeof texte_, "%.2f s", t / 1000.0);
  texteAvecUnite_ = 1;
}

// Writes a bare number and leaves texteAvecUnite_ alone, so getParameterDisplay adds the unit of
// the index. That is why resonances and positive gains can use it too. Negative values fall in the
// first band and get two decimals whatever their size.
void CSyntheVorn::TexteFrequence(float f) {
  double d = f;
  if (d < 10)
    FormatC(texte_, sizeof texte_, "%.2f", d);
  else if (d < 100)
    FormatC(texte_, sizeof texte_, "%.1f", d);
  else
    FormatC(texte_, sizeof texte_, "%.0f", d);
}

void CSyntheVorn::TexteTune(float v) {
  float copie = v;
  ParamVersTuneOsc(0, &copie, texte_, 0, 0, 0);
}

// Keyboard codes: letters from 'a' stand for the numbers from 10 ('a'..`derniere`).
void CSyntheVorn::TexteClavierCode(const char* source, char derniere) {
  // The loop only appends, so the buffer must start empty. With 'c' as the last letter, "12a"
  // becomes "1 2 10 "; a letter beyond the last one is copied unchanged.
  texte_[0] = '\0';
  for (int i = 0; source[i] != '\0'; ++i) {
    char c = source[i];
    if (c >= 'a' && c <= derniere)
      AjouteFormatC(texte_, sizeof texte_, "%d ", 10 + (c - 'a'));
    else
      AjouteFormatC(texte_, sizeof texte_, "%c ", c);
  }
}

// Builds the text in the shared member texte_ and returns a pointer to it, so the next conversion
// overwrites what the caller holds. The family tests run in order and the first match wins; the
// switch sees just the indices that none of them claimed. texteAvecUnite_ is raised on some paths
// but not cleared here, so a caller that reads it must clear it first, as getParameterDisplay
// does.
const char* CSyntheVorn::ConvertParamToValue(int index, float v) {
  // Indices out of range or without a case write nothing later, and so return an empty text.
  memset(texte_, 0, sizeof texte_);
  const ParamProgramme_2_0& p = ProgrammeCourant();
  const Layer_1_0& layer = p.layers[layerCourant_];
  const Clavier_2_0& clavier = p.claviers[clavierCourant_];
  char tampon[kTailleTexteConversion];
  if (index < 0 || index > 598) {
    // no text
  } else if (EstTune(index)) {
    TexteTune(v);
  } else if (EstPourcent(index)) {
    // The top of the range snaps to "100": 0.995 does not read "99.50", while 0.985 still reads
    // "98.50".
    if (v >= 0.99f)
      FormatC(texte_, sizeof texte_, "100");
    else
      FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(100.0f * v));
  } else if (EstBipolaire(index) || index == 8 || index == 9) {
    // Indices 8 and 9 share the bipolar scale, where 0.25 gives "-50.00" and 0.5 gives "0.00", but
    // they also snap to "100" from 0.99 up.
    if ((index == 8 || index == 9) && v >= 0.99f)
      FormatC(texte_, sizeof texte_, "100");
    else
      FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(200.0f * v - 100.0f));
  } else if (EstOnOff(index)) {
    FormatC(texte_, sizeof texte_, "%s", v >= 0.5f ? "On" : "Off");
  } else if (EstDelaiEnveloppe(index)) {
    // The same v means a tempo fraction or a duration depending on the sync switch of this
    // envelope, read in the current layer.
    if (layer.valeurs[kSyncEnveloppe[RangEnveloppe(index)]] > 0.5f) {
      TexteTempoDelai(v);
    } else {
      TexteTemps(ParamVersTempsDelayLFO(v));
    }
  } else if (EstTempsDecay(index)) {
    TexteTemps(ParamVersTempsDecay(v));
  } else if (EstTempsRelease(index)) {
    TexteTemps(ParamVersTempsRelease(v));
  } else if (EstTempsDelai(index)) {
    TexteTemps(ParamVersTempsDelayLFO(v));
  } else if (EstTauxModulateur(index) || index == 306 || index == 310) {
    // The family test is repeated because 306 and 310 also enter this branch; it keeps them from
    // being used to index the sync table, and they take the free rate below.
    if (EstTauxModulateur(index) && layer.valeurs[kSyncModulateur[RangModulateur(index)]] >= 0.5f) {
      // The sign carries the direction: -4 is a division and reads "Tmp/4", 1 reads "Tempo", 3 is
      // a multiple and reads "Tmp*3".
      float r = ParamToSyncLfo(v);
      if (r < 0)
        FormatC(texte_, sizeof texte_, "Tmp/%d", static_cast<int>(-r));
      else if (r == 1.0f)
        FormatC(texte_, sizeof texte_, "Tempo");
      else
        FormatC(texte_, sizeof texte_, "Tmp*%d", static_cast<int>(r));
      texteAvecUnite_ = 1;
    } else {
      float copie = v;
      ParamVersFreqLfo(&copie, 0, texte_);
    }
  } else if (index == 39 || index == 245) {
    // The sync of 39 is read from the programme, that of 245 from the current keyboard.
    bool synchro =
        index == 39 ? LitFlottant(p, kPosClockSync) >= 0.5f : LitClavier(clavier, kClavierArpSync) >= 0.5f;
    if (synchro) {
      // Here the top of the control gives the factor 8, whereas TexteTempoDelai gives it at the
      // bottom.
      if (v == 1.0f)
        FormatC(texte_, sizeof texte_, "Tempo*8");
      else
        FormatC(texte_, sizeof texte_, "Tmp%s", sTableDecompTempoAffClk[IndexDecompositionTempoClk(v)]);
      texteAvecUnite_ = 1;
    } else {
      float copie = v;
      ParamVersClkRate(&copie, 0, texte_);
    }
  } else if (index == 301 || index == 302) {
    if (LitFlottant(p, kPosDelaiSync) > 0.5f) {
      TexteTempoDelai(v);
    } else {
      // Without sync these two times use the same curve as the glide indices 27 and 283.
      TexteTemps(ParamVersTempsGlide(v));
    }
  } else {
    // A case added here for an index that one of the tests above accepts would not be reached.
    switch (index) {
      case 6:
        TexteFrequence(ParamVersFreqFiltreDynamique(v));
        break;
      case 7:
        FormatC(texte_, sizeof texte_, "%.2f",
                static_cast<double>(ParamVersTable(v, sTableResFiltreDynamiqueSelf, 11)));
        break;
      case 10:
      case 246:
      case 247:
        // No snapping for these indices: 0.995 reads "99.50".
        FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(100.0f * v));
        break;
      case 27:
      case 283:
        TexteTemps(ParamVersTempsGlide(v));
        break;
      case 37:
        // The larger share is the one named: 0.25 reads "75.00 %Low" and 0.75 reads "75.00 %Upp".
        // Only exactly 0.5 shows the balanced text.
        if (v < 0.5f)
          FormatC(texte_, sizeof texte_, "%.2f %%Low", static_cast<double>((1.0f - v) * 100.0f));
        else if (v == 0.5f)
          FormatC(texte_, sizeof texte_, "Low-Upp");
        else
          FormatC(texte_, sizeof texte_, "%.2f %%Upp", static_cast<double>(100.0f * v));
        break;
      case 38:
        // Only the exact ends become words; 0.5 reads "50.00".
        if (v == 0.0f)
          FormatC(texte_, sizeof texte_, "Mono");
        else if (v == 1.0f)
          FormatC(texte_, sizeof texte_, "Stereo");
        else
          FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(100.0f * v));
        break;
      case 49:
      case 51:
        ParamVersPitchBendRange(v, tampon);
        FormatC(texte_, sizeof texte_, "%s", tampon);
        break;
      case 52:
      case 62:
        // Five equal zones in falling order: the bottom of the control is the highest octave, 0.5
        // is "0 Oct" and 1.0 is "-2 Oct".
        FormatC(texte_, sizeof texte_, "%s",
                v < 0.2f   ? "+2 Oct"
                : v < 0.4f ? "+1 Oct"
                : v < 0.6f ? "0 Oct"
                : v < 0.8f ? "-1 Oct"
                           : "-2 Oct");
        break;
      case 78:
        FormatC(texte_, sizeof texte_, "%s", v >= 0.5f ? "Pre" : "Post");
        break;
      case 79:
        FormatC(texte_, sizeof texte_, "%s", v >= 0.5f ? "White" : "Pink");
        break;
      case 80:
        // The sense is the reverse of case 79: a high value means "Pink" here and "White" there,
        // so the two cases cannot share one line.
        FormatC(texte_, sizeof texte_, "%s", v < 0.5f ? "White" : "Pink");
        break;
      case 102:
      case 103:
      case 104:
      case 105:
        // These switches turn on from a quarter of the range: 0.3 already reads "On".
        FormatC(texte_, sizeof texte_, "%s", v >= 0.25f ? "On" : "Off");
        break;
      case 114:
        FormatC(texte_, sizeof texte_, "%s", ZoneTexte(v, {"Upper", "Both", "Lower"}));
        break;
      case 149:
        FormatC(texte_, sizeof texte_, "%s", v >= 0.5f ? "Upper" : "Lower");
        break;
      case 150:
        // Reverse sense of case 149: a low value means "Upper" here.
        FormatC(texte_, sizeof texte_, "%s", v < 0.5f ? "Upper" : "Lower");
        break;
      case 158: {
        char accords[sizeof clavier.sequenceAccords];
        CopieChamp(accords, sizeof accords, clavier.sequenceAccords);
        // The text comes from the stored chord sequence and not from v. Letters 'a' to 'c' read 10
        // to 12.
        TexteClavierCode(accords, 'c');
        break;
      }
      case 159: {
        char ordre[sizeof clavier.ordreVoix];
        CopieChamp(ordre, sizeof ordre, clavier.ordreVoix);
        // Same path as case 158 with a wider alphabet: 'a' to 'g' read 10 to 16.
        TexteClavierCode(ordre, 'g');
        break;
      }
      case 221:
        // The stored parameter is subtracted from 440, so a larger value gives a lower number. The
        // precision pads the result to at least three digits.
        FormatC(texte_, sizeof texte_, "%.3d", EntierSature(440.0f - getParameter(221) + 0.5f));
        break;
      case 257: {
        // Eight steps of 0.125, numbered from 1: v = 0.3 is first below 0.375 and gives 3, v =
        // 0.125 already gives 2, and from 0.875 up no limit matches and 8 remains.
        int n = 8;
        for (int k = 1; k <= 7; ++k)
          if (v < static_cast<float>(k) * 0.125f) {
            n = k;
            break;
          }
        FormatC(texte_, sizeof texte_, "%d", n);
        break;
      }
      case 292:
        // At least two digits are printed, so 5 reads "05".
        FormatC(texte_, sizeof texte_, "%.2d", EntierSature(96.0f * v + 0.5f));
        break;
      case 298:
        AffichePan(v, texte_);
        break;
      case 314:
        TexteFrequence(ParamVersFreqPhaser(v));
        break;
      case 316:
        TexteFrequence(ParamVersFreqFiltreStatique(v, 0));
        break;
      case 319:
        TexteFrequence(ParamVersFreqFiltreStatique(v, 1));
        break;
      case 317:
      case 320:
        TexteFrequence(ParamVersResFiltreStatique(v));
        break;
      case 318:
      case 321: {
        float g = ParamVersGainFiltreStatique(v);
        // TexteFrequence picks decimals without looking at the magnitude of negative numbers, so
        // gains of zero or less get their own bands: "-5.25", "-52.5", "-120".
        if (g > 0)
          TexteFrequence(g);
        else if (g > -10)
          FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(g));
        else if (g > -100)
          FormatC(texte_, sizeof texte_, "%.1f", static_cast<double>(g));
        else
          FormatC(texte_, sizeof texte_, "%.0f", static_cast<double>(g));
        break;
      }
      case 322:
        TexteTemps(ParamVersTempsPreDelai(v));
        break;
      case 337:
        FormatC(texte_, sizeof texte_, "%s", v < 0.5f ? "Pan" : "Stereo");
        break;
      case 367:
        FormatC(texte_, sizeof texte_, "%s", ZoneTexte(v, {"Chorus 1", "Chorus 2", "Chorus 3"}));
        break;
      case 368:
        FormatC(texte_, sizeof texte_, "%s", ZoneTexte(v, {"Off", "S1", "S2"}));
        break;
      case 373:
        FormatC(texte_, sizeof texte_, "%s", ZoneTexte(v, {"Large", "Med.", "Small"}));
        break;
      case 402:
      case 403: {
        const char* nom = RetourneNomGroupe(1, index - 402);
        // A null name becomes an empty text, since "%s" must not receive a null pointer.
        FormatC(texte_, sizeof texte_, "%s", nom != nullptr ? nom : "");
        break;
      }
      case 415: {
        float copie = v;
        FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(ParamVersNbrClock(&copie)));
        break;
      }
      case 416:
      case 417:
      case 418:
      case 419:
      case 420:
      case 421:
      case 422: {
        // Indexed by index - 416, so the order must follow the case labels: 416 is the name and
        // 422 the project.
        static const int kChamps[7] = {kChampNom,  kChampBanque,  kChampAuteur, kChampGenre,
                                       kChampType, kChampFeeling, kChampProjet};
        const char* t = RetourneNomChampCourant(kChamps[index - 416]);
        FormatC(texte_, sizeof texte_, "%s", t != nullptr ? t : "");
        break;
      }
      case 453: {
        char nom[64];
        RetourneNomPresetNavigation(nom);
        // An asterisk after the preset name shows that the programme has its modifie flag set.
        FormatC(texte_, sizeof texte_, "%s%s", nom, p.modifie ? "*" : "");
        break;
      }
      case 454:
      case 455:
      case 456:
      case 457:
      case 458:
      case 460: {
        // Indexed by index - 454. The -1 fills the slot of 459, which has no case here, so that
        // 460 lands on the project at position 6.
        static const int kChamps[7] = {kChampBanque,  kChampAuteur, kChampGenre, kChampType,
                                       kChampFeeling, -1,           kChampProjet};
        char t[64];
        RetourneNomCourant(1, kChamps[index - 454], t);
        FormatC(texte_, sizeof texte_, "%s", t);
        break;
      }
      case 461:
      case 462:
      case 463: {
        char t[64];
        RetourneInfoFichierCourant(index - 461, t);
        FormatC(texte_, sizeof texte_, "%s", t);
        break;
      }
      case 479:
        // Only a core that would serve both sides shows the short form; no core here does.
        if (gui_ != nullptr && controleur_ != nullptr)
          FormatC(texte_, sizeof texte_, "V%.2f %s", 2.61, "Apr 23 2024");
        else
          FormatC(texte_, sizeof texte_, "VST3 V%.2f %s", 2.61, "Apr 23 2024");
        break;
      case 504:
      case 507:
      case 508:
      case 511:
      case 512: {
        float s = getParameter(index);
        // The stored parameter decides, not v; a negative number stands for no assignment.
        if (s < 0)
          FormatC(texte_, sizeof texte_, "None");
        else
          FormatC(texte_, sizeof texte_, "%d", EntierSature(s));
        break;
      }
      case 506:
      case 510:
      case 514:
        if (cibleApprentissage_ < 0)
          FormatC(texte_, sizeof texte_, "Select a parameter");
        else
          ParamName(cibleApprentissage_);
        break;
      case 538:
        FormatC(texte_, sizeof texte_, "%d ", nbrClockAffiche_);
        break;
      case 574:
        FormatC(texte_, sizeof texte_, "PWM mode Error !");
        break;
      default:
        break;
    }
  }
  // Some helpers above receive texte_ without its size, so the terminator is forced once for every
  // path.
  texte_[sizeof texte_ - 1] = '\0';
  return texte_;
}

// The returned pointer is texte_ itself; copy the text before asking for another one.
const char* CSyntheVorn::ParamToValue(int index) { return ConvertParamToValue(index, getParameter(index)); }

void CSyntheVorn::getParameterDisplay(int index, char* texte) {
  // Must be cleared before the conversion, which may raise it, and is read after it to decide on
  // the unit; otherwise a flag left by an earlier text would hide the unit.
  texteAvecUnite_ = 0;
  char affichage[kTailleTexteCoeur];
  FormatC(affichage, sizeof affichage, "%s", ConvertParamToValue(index, getParameter(index)));
  // The space before the unit is dropped for a tune text when tuneSousMoins10_ is set, which saves
  // one of the few characters that reach the host.
  if (!(EstTune(index) && tuneSousMoins10_)) AjouteTexte(affichage, sizeof affichage, " ");
  if (!texteAvecUnite_) AjouteTexte(affichage, sizeof affichage, ParamToUnit(index));
  // The host gets eight characters and the terminator, so texte needs nine bytes and longer texts
  // are cut: "75.00 %Low" arrives as "75.00 %L".
  FormatC(texte, 9, "%s", affichage);
}

const char* CSyntheVorn::DisplayFloatPositif(float x) {
  // Same snap to "100" as the percentage branch of ConvertParamToValue.
  if (x >= 0.99f)
    FormatC(texte_, sizeof texte_, "100");
  else
    FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>(100.0f * x));
  return texte_;
}

// Symmetric percentage with the sign turned round: 0 gives "100.00", 0.5 gives "0.00" and 1 gives
// "-100.00", the opposite of the bipolar branch above.
const char* CSyntheVorn::DisplayFloatSym(float x) {
  FormatC(texte_, sizeof texte_, "%.2f", static_cast<double>((1.0f - 2.0f * x) * 100.0f));
  return texte_;
}

const char* CSyntheVorn::DisplayAmount(float x, float plage) {
  if (plage == 12.0f || plage == 24.0f || plage == 48.0f)
    FormatC(texte_, sizeof texte_, "%.1f st", static_cast<double>(96.0f * x - 48.0f));
  else if (x < 0.001f)
    FormatC(texte_, sizeof texte_, "-100 %%");
  else if (x > 0.999f)
    FormatC(texte_, sizeof texte_, "100 %%");
  else
    FormatC(texte_, sizeof texte_, "%.2f %%", static_cast<double>(200.0f * x - 100.0f));
  return texte_;
}

void CSyntheVorn::AffichTemp(float t, int synchro, char* texte) {
  if (synchro) {
    // Same sign convention as the synchronised modulator rate, with one decimal: -4 reads
    // "Tempo/4.0" and 2 reads "Tempo*2.0".
    if (t < 0)
      FormatC(texte_, sizeof texte_, "Tempo/%.1f", static_cast<double>(-t));
    else if (t == 1.0f)
      FormatC(texte_, sizeof texte_, "Tempo");
    else
      FormatC(texte_, sizeof texte_, "Tempo*%.1f", static_cast<double>(t));
    texteAvecUnite_ = 1;
    return;
  }
  TexteTemps(t);
  // The copy is optional; when given, the buffer must hold kTailleTexteCoeur characters.
  if (texte != nullptr) FormatC(texte, kTailleTexteCoeur, "%s", texte_);
}

// Writes a pan position as its distance from the centre: 0.25 reads "L:50.00%" and 0.9 reads
// "R:80.00%". The centre and the two ends are recognised by exact comparison. The buffer must hold
// kTailleTexteConversion characters, and a null one is ignored.
void CSyntheVorn::AffichePan(float x, char* texte) {
  if (texte == nullptr) return;
  if (x == 0.5f)
    FormatC(texte, kTailleTexteConversion, " C ");
  else if (x == 0.0f)
    FormatC(texte, kTailleTexteConversion, "L ");
  else if (x == 1.0f)
    FormatC(texte, kTailleTexteConversion, "R ");
  else if (x < 0.5f)
    FormatC(texte, kTailleTexteConversion, "L:%.2f%%", static_cast<double>((0.5f - x) * 200.0f));
  else
    FormatC(texte, kTailleTexteConversion, "R:%.2f%%", static_cast<double>((x - 0.5f) * 200.0f));
}

void CSyntheVorn::AfficheFreqNotes(float f, int enNote, char* texte) {
  if (texte == nullptr) return;
  if (!enNote) {
    FormatC(texte, kTailleTexteConversion, "%.2f Hz", static_cast<double>(f));
    return;
  }
  // The small margin lets a frequency that rounding left just under a table entry still match that
  // note.
  float y = f + 0.01f;
  // n becomes the last entry not above y, which requires the table to be in ascending order. Very
  // low values skip the search and keep the first note.
  int n = 0;
  if (y >= sTableFreqNote[kNbrNotes - 1])
    n = kNbrNotes - 1;
  else if (y > 0.1f)
    for (int i = 0; i < kNbrNotes && sTableFreqNote[i] <= y; ++i) n = i;
  double fd = f;
  // The limits are ratios to the note found. With entries at 440 and 466.16 Hz, 442 keeps the bare
  // name, 445 passes 442.2 and gets "+", and 455 passes 452.76, about half a semitone, and is
  // named as the next note with "-". The last note has no successor, so it stays at "+".
  if (fd > 1.029 * sTableFreqNote[n]) {
    if (n == kNbrNotes - 1)
      FormatC(texte, kTailleTexteConversion, "%s+", sTableNameNote[n]);
    else
      FormatC(texte, kTailleTexteConversion, "%s-", sTableNameNote[n + 1]);
  } else if (fd > 1.005 * sTableFreqNote[n]) {
    FormatC(texte, kTailleTexteConversion, "%s+", sTableNameNote[n]);
  } else {
    FormatC(texte, kTailleTexteConversion, "%s", sTableNameNote[n]);
  }
  // The frequency shown is the one received, without the margin used for the search.
  AjouteFormatC(texte, kTailleTexteConversion, "(%.2f Hz)", fd);
}

}  // namespace tolv
