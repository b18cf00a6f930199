/*
 * Adds or removes a widget only when its visibility really changes, and swaps hover images.
 */
#include "gui/MiseAJourComposant.h"

#include "gui/toolkit/View.h"

namespace tolv {

void MontreCache(ui::CView* vue, ui::CViewContainer* container, int& montre, int m) {
  if (!container) return;
  // Testing the flag keeps a repeated show from adding the same view twice.
  if (m && !montre) {
    montre = 1;
    container->addView(vue);
  } else if (!m && montre) {
    montre = 0;
    container->removeView(vue, false);
  }
}

void ImageSurvol(ui::CView* vue, int survol, ui::CBitmap* image) {
  if (survol && image) vue->setBackground(image);
  vue->invalid();
}

}  // namespace tolv
