/*
 * Holds one block's parameter points and events in storage sized at construction. A change goes
 * from Ajoute through addParameterData, which finds or opens the parameter's queue, to addPoint,
 * which places it by offset. Counts alone say which entries are live: emptying a container resets
 * its count and leaves the old contents behind.
 */
#include "host/DonneesTraitement.h"

namespace tolv::hote {

using namespace Steinberg;
using namespace Steinberg::Vst;

void CFileParametre::Reinitialise(ParamID p) {
  id_ = p;
  nombre_ = 0;
}

bool CFileParametre::DerniereValeur(double& valeur) const {
  if (nombre_ == 0) return false;
  valeur = points_[nombre_ - 1].valeur;
  return true;
}

tresult PLUGIN_API CFileParametre::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= nombre_) return kInvalidArgument;
  sampleOffset = points_[index].decalage;
  value = points_[index].valeur;
  return kResultOk;
}

tresult PLUGIN_API CFileParametre::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // Walks back past later offsets, so i is the place after the last point not later than the new
  // one. With points at 0, 10 and 20, adding at 10 gives i = 2 and replaces the value at index 1;
  // adding at 15 also gives i = 2, and the point at 20 moves to index 3.
  int32 i = nombre_;
  while (i > 0 && points_[i - 1].decalage > sampleOffset) --i;
  if (i > 0 && points_[i - 1].decalage == sampleOffset) {
    points_[i - 1].valeur = value;
    index = i - 1;
    return kResultOk;
  }
  // Tested after the replacement above, so a full queue still takes a new value at an offset it
  // already holds.
  if (nombre_ >= kPoints) return kResultFalse;
  for (int32 j = nombre_; j > i; --j) points_[j] = points_[j - 1];
  points_[i] = {sampleOffset, value};
  ++nombre_;
  index = i;
  return kResultOk;
}

tresult PLUGIN_API CFileParametre::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IParamValueQueue)
  QUERY_INTERFACE(iid, obj, IParamValueQueue::iid, IParamValueQueue)
  *obj = nullptr;
  return kNoInterface;
}

CChangementsParametres::CChangementsParametres() : files_(kFiles) {}

IParamValueQueue* PLUGIN_API CChangementsParametres::getParameterData(int32 index) {
  return index >= 0 && index < nombre_ ? &files_[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* PLUGIN_API CChangementsParametres::addParameterData(const ParamID& id, int32& index) {
  for (int32 i = 0; i < nombre_; ++i) {
    if (files_[static_cast<size_t>(i)].Id() == id) {
      index = i;
      return &files_[static_cast<size_t>(i)];
    }
  }
  if (nombre_ >= kFiles) return nullptr;
  index = nombre_++;
  // A slot used in an earlier block still has its old identifier and points until this resets it.
  files_[static_cast<size_t>(index)].Reinitialise(id);
  return &files_[static_cast<size_t>(index)];
}

bool CChangementsParametres::Ajoute(ParamID id, int32 decalage, double valeur) {
  int32 index = 0;
  IParamValueQueue* file = addParameterData(id, index);
  return file && file->addPoint(decalage, valeur, index) == kResultOk;
}

bool CChangementsParametres::DerniereValeur(ParamID id, double& valeur) const {
  for (int32 i = 0; i < nombre_; ++i)
    if (files_[static_cast<size_t>(i)].Id() == id)
      return files_[static_cast<size_t>(i)].DerniereValeur(valeur);
  return false;
}

tresult PLUGIN_API CChangementsParametres::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IParameterChanges)
  QUERY_INTERFACE(iid, obj, IParameterChanges::iid, IParameterChanges)
  *obj = nullptr;
  return kNoInterface;
}

CListeEvenements::CListeEvenements() : evenements_(kEvenements) {}

tresult PLUGIN_API CListeEvenements::getEvent(int32 index, Event& e) {
  if (index < 0 || index >= nombre_) return kInvalidArgument;
  e = evenements_[static_cast<size_t>(index)];
  return kResultOk;
}

tresult PLUGIN_API CListeEvenements::addEvent(Event& e) {
  if (nombre_ >= kEvenements) return kResultFalse;
  evenements_[static_cast<size_t>(nombre_++)] = e;
  return kResultOk;
}

tresult PLUGIN_API CListeEvenements::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IEventList)
  QUERY_INTERFACE(iid, obj, IEventList::iid, IEventList)
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace tolv::hote
