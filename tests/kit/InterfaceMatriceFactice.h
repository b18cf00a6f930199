#pragma once
// A plug-in interface for the widgets that exchange whole arrays with the
// plug-in (meters, pin matrices) and read indicator states: where this
// instrument's plug-in side keeps nothing, this stand-in stores the arrays per
// tag and the LED states, and writes "SetMatriceFloat(tag,n)" and
// "SetMatriceElement(tag,value,element,row,column)" into the journal of the
// plug-in stand-in it forwards everything else to.

#include <map>
#include <vector>

#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

class CInterfaceMatriceFactice : public CInterfaceEffetVst {
 public:
  explicit CInterfaceMatriceFactice(CFonctionsVSTFactices* f) : CInterfaceEffetVst(f), factices_(f) {}
  std::map<int, std::vector<float>> matrices;
  float etatsLed[1024] = {};
  int lectures = 0;  // GetMatriceFloat calls

  // Writes the stored entries of the tag (as many as both sides hold); nothing for an unknown tag.
  void GetMatriceFloat(int index, float* valeurs, int nombre) override;
  void SetMatriceFloat(int index, float* valeurs, int nombre) override;
  void SetMatriceElement(int index, float valeur, int element, int ligne, int colonne) override;
  float getEtatLed(int index) override { return etatsLed[index & 1023]; }

 private:
  CFonctionsVSTFactices* factices_;
};

}  // namespace tolv
