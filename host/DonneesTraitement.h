#pragma once
// What a host hands the processor with each block besides audio: parameter
// change queues and the event list. Capacities are fixed and allocated at
// construction, so filling and reading them never allocates while blocks run.

#include <vector>

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace tolv::hote {

// One parameter's points within a block, kept in sample-offset order; a point
// at an offset already present replaces its value.
class CFileParametre : public Steinberg::Vst::IParamValueQueue {
 public:
  static constexpr Steinberg::int32 kPoints = 64;

  void Reinitialise(Steinberg::Vst::ParamID id);
  Steinberg::Vst::ParamID Id() const { return id_; }
  // The last point's value; false when the queue is empty.
  bool DerniereValeur(double& valeur) const;

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return nombre_; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  struct stPoint {
    Steinberg::int32 decalage;
    Steinberg::Vst::ParamValue valeur;
  };
  Steinberg::Vst::ParamID id_ = 0;
  Steinberg::int32 nombre_ = 0;
  stPoint points_[kPoints];
};

// The queues of one block, one per parameter, in the order they were opened.
class CChangementsParametres : public Steinberg::Vst::IParameterChanges {
 public:
  static constexpr Steinberg::int32 kFiles = 256;

  CChangementsParametres();
  void Vide() { nombre_ = 0; }
  // Adds a point to the queue of `id` (opened when needed); false when full.
  bool Ajoute(Steinberg::Vst::ParamID id, Steinberg::int32 decalage, double valeur);
  // The last point's value of `id`'s queue; false when there is none.
  bool DerniereValeur(Steinberg::Vst::ParamID id, double& valeur) const;

  Steinberg::int32 PLUGIN_API getParameterCount() override { return nombre_; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::vector<CFileParametre> files_;
  Steinberg::int32 nombre_ = 0;
};

// The events of one block in the order they were added.
class CListeEvenements : public Steinberg::Vst::IEventList {
 public:
  static constexpr Steinberg::int32 kEvenements = 1024;

  CListeEvenements();
  void Vide() { nombre_ = 0; }

  Steinberg::int32 PLUGIN_API getEventCount() override { return nombre_; }
  Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
  Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::vector<Steinberg::Vst::Event> evenements_;
  Steinberg::int32 nombre_ = 0;
};

}  // namespace tolv::hote
