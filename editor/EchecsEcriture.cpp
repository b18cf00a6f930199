// Telling the user that a write failed. The core names what failed (an
// EchecEcriture code, presets/EchecsEcriture.h); the editor shows the import
// problem panel for an import and the folder-error panel for anything else,
// each with a line naming it. A picked item whose files went is told the same
// way, in a panel of its own, unless it comes from a write the open browser
// asked for: the browser says it under its lists. Each panel has a close
// button (tag 471).

#include "presets/EchecsEcriture.h"

#include "editor/LigneMessage.h"
#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

using namespace ui;

CLigneMessage::CLigneMessage(const CRect& r, palette::NiveauTexte niveau, double diviseur)
    : CParamDisplay(r) {
  const palette::stStyleTexte& style = palette::kEchelleTexte[niveau];
  auto* police =
      new CFontDesc(style.famille, palette::TailleTexte(niveau, diviseur), style.gras ? kBoldFace : 0);
  setFont(police);
  police->forget();
  setFontColor(niveau == palette::kNiveauLabel ? palette::kTexteLabel : palette::kTexteValeur);
  setHoriAlign(kCenterText);
  setTransparency(true);
  setMouseEnabled(false);
}

void CLigneMessage::setTexte(const char* texte) {
  texte_ = texte ? texte : "";
  setDirty(true);
  invalid();
}

// A line break shares the height out between the lines.
void CLigneMessage::draw(CDrawContext* context) {
  int lignes = 1;
  for (char c : texte_) lignes += c == '\n';
  const CCoord h = size_.getHeight() / lignes;
  size_t debut = 0;
  for (int i = 0; i < lignes; ++i) {
    size_t fin = texte_.find('\n', debut);
    if (fin == std::string::npos) fin = texte_.size();
    CRect r(size_.left, size_.top + i * h, size_.right, size_.top + (i + 1) * h);
    drawText(context, texte_.substr(debut, fin - debut).c_str(), r);
    debut = fin + 1;
  }
  setDirty(false);
}

const char* SyntheVornEdit::TexteEchecEcriture(int quoi) {
  switch (quoi) {
    case kEchecDossier:
      return "The user folder cannot be written: nothing can be saved.";
    case kEchecSauvePreset:
      return "The preset could not be saved.";
    case kEchecSauveSequence:
      return "The sequence could not be saved.";
    case kEchecSauveLayer:
      return "The layer could not be saved.";
    case kEchecTags:
      return "The name or tags could not be changed.";
    case kEchecFavori:
      return "The favourite could not be saved.";
    case kEchecEffacement:
      return "The selection could not be deleted.";
    case kEchecExport:
      return "The export file could not be written.";
    case kEchecExportPartiel:
      return "Some items could not be exported.";
    case kEchecCarteMidi:
      return "The MIDI map could not be saved.";
    case kEchecExportMidi:
      return "The MIDI map file could not be written.";
    case kEchecOptions:
      return "The options could not be saved.";
    case kEchecReglagesDefaut:
      return "The default settings could not be saved.";
    case kElementAbsentPreset:
      return "The preset is no longer there.";
    case kElementAbsentSequence:
      return "The sequence is no longer there.";
    case kElementAbsentLayer:
      return "The layer is no longer there.";
    case kEchecDossierIllisible:
      return "The user folder cannot be opened: nothing was written.";
    // Imports: kEchecImport + the library's answer.
    case kEchecImport + CGestionPreset::kImportAutreType:
      return "The file holds another kind of item.";
    case kEchecImport + CGestionPreset::kImportAutreProduit:
      return "The file comes from another instrument.";
    case kEchecImport + CGestionPreset::kImportPasEchange:
      return "The file is not a preset exchange file.";
    case kEchecImport + CGestionPreset::kImportIllisible:
      return "The file could not be opened.";
    case kEchecImport + CGestionPreset::kImportEcriture:
      return "Some items could not be written to the user folder.";
    case kEchecImport + CGestionPreset::kImportTronque:
      return "The file ends inside an item: only the items before it came in.";
    case kEchecImportCarteIllisible:
      return "The MIDI map file could not be read: the MIDI map is unchanged.";
    case kEchecImportPasCarte:
      return "The file is not a MIDI map file: the MIDI map is unchanged.";
    default:
      return quoi > kEchecImport ? "The file could not be read." : "";
  }
}

const char* SyntheVornEdit::TexteConseilDossier(int quoi) {
  return (quoi & kEchecAttente) != 0 ? "Another instance is writing the library. Try again in a moment."
                                     : "Check that the folder can be written and that the disk is not full.";
}

const char* SyntheVornEdit::TexteImportAttente() {
  return "Another instance is writing the library: try the import again in a moment.";
}

const char* SyntheVornEdit::TexteSauveUsine() { return "Factory presets are not overwritten."; }

const char* SyntheVornEdit::TexteRangeeMidi(int tag) {
  if (tag >= 507 && tag <= 509)
    return "Second controller: a VST 3 host passes on MIDI channel 1 only, to the first row.";
  if (tag >= 511 && tag <= 513)
    return "Third controller: a VST 3 host passes on MIDI channel 1 only, to the first row.";
  return "";
}

const char* SyntheVornEdit::TexteMessagePanneau(Panneau p) const {
  const CLigneMessage* l = p == kErreurFolder    ? messageDossier_
                           : p == kPbImport      ? messageImport_
                           : p == kSauveUsine    ? messageUsine_
                           : p == kElementAbsent ? messageAbsent_
                           : p == kMidi          ? messageMidi_
                           : p == kEditNom       ? messageSaisieNom_
                           : p == kEditRename    ? messageSaisieRenomme_
                           : p == kViewPreset    ? messageVue_
                                                 : nullptr;
  return l ? l->texte() : "";
}

const char* SyntheVornEdit::TexteConseilPanneauDossier() const {
  return conseilDossier_ ? conseilDossier_->texte() : "";
}

int SyntheVornEdit::OuvrirEchecEcriture(int quoiCause) {
  if (!editeurOuvert_ || !frame_ || quoiCause == kEchecAucun) return 0;
  // What failed, and apart from it whether another holder kept the lock.
  const int quoi = quoiCause & ~kEchecAttente;
  const bool attente = (quoiCause & kEchecAttente) != 0;
  // A write the browser asked for left out an item that changed on disk: the
  // browser says it under its lists, as for a row found gone (idle).
  if (EstElementAbsent(quoi) && fenetrePresetOuverte_ && viewPreset_ &&
      viewPreset_->Listes().EcritureEnCours()) {
    viewPreset_->Listes().MarquePresetDisparu();
    return 1;
  }
  if (EstElementAbsent(quoi)) {
    if (messageAbsent_) messageAbsent_->setTexte(TexteEchecEcriture(quoi));
    MontreModal(kElementAbsent);
    return 1;
  }
  const bool import = quoi > kEchecImport;
  CLigneMessage* ligne = import ? messageImport_ : messageDossier_;
  if (!import) echecDossier_ = quoi;
  if (ligne) ligne->setTexte(import && attente ? TexteImportAttente() : TexteEchecEcriture(quoi));
  if (!import && conseilDossier_) conseilDossier_->setTexte(TexteConseilDossier(quoiCause));
  MontreModal(import ? kPbImport : kErreurFolder);
  return 1;
}

}  // namespace tolv
