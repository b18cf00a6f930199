/*
 * Exercises the fixed-capacity containers that hold parameter changes and events. A change list
 * gives one queue per parameter id, a queue sorts its points by offset, and the event list keeps
 * arrival order. Past its capacity a container refuses additions, and Vide empties it for reuse.
 */
#include <gtest/gtest.h>

#include "host/DonneesTraitement.h"

namespace tolv::hote {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(DonneesTraitement, QueuePointsStayInOffsetOrder) {
  CChangementsParametres c;
  int32 index = -1;
  IParamValueQueue* f = c.addParameterData(7, index);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(index, 0);
  struct Point {
    int32 decalage;
    double valeur;
  } const ajouts[] = {{100, 0.1}, {20, 0.2}, {300, 0.3}, {20, 0.25}};
  for (const Point& p : ajouts) EXPECT_EQ(f->addPoint(p.decalage, p.valeur, index), kResultOk);
  // The index reported is the point's place after sorting: the second 20 overwrites 0.2 with 0.25
  // at the front, leaving three points from four additions.
  EXPECT_EQ(index, 0);  // the point at 20 was replaced in place
  ASSERT_EQ(f->getPointCount(), 3);
  const Point attendus[] = {{20, 0.25}, {100, 0.1}, {300, 0.3}};
  for (int32 i = 0; i < 3; ++i) {
    int32 d = 0;
    ParamValue v = 0;
    ASSERT_EQ(f->getPoint(i, d, v), kResultOk);
    EXPECT_EQ(d, attendus[i].decalage);
    EXPECT_EQ(v, attendus[i].valeur);
  }
  int32 d = 0;
  ParamValue v = 0;
  EXPECT_EQ(f->getPoint(3, d, v), kInvalidArgument);
  double derniere = 0;
  ASSERT_TRUE(c.DerniereValeur(7, derniere));
  // The last value is the one at the highest offset, 300, not the one added last.
  EXPECT_EQ(derniere, 0.3);
  EXPECT_FALSE(c.DerniereValeur(8, derniere));
}

TEST(DonneesTraitement, OneQueuePerParameterUpToTheCapacity) {
  CChangementsParametres c;
  int32 index = -1;
  EXPECT_EQ(c.addParameterData(5, index), c.addParameterData(5, index));
  EXPECT_EQ(c.getParameterCount(), 1);
  // Ids from 100 up never meet 5, so each call opens a new queue until the list is full.
  for (ParamID id = 100; c.getParameterCount() < CChangementsParametres::kFiles; ++id) c.Ajoute(id, 0, 0.5);
  EXPECT_FALSE(c.Ajoute(99999, 0, 0.5));
  EXPECT_EQ(c.getParameterData(CChangementsParametres::kFiles), nullptr);
  EXPECT_EQ(c.getParameterData(-1), nullptr);
  c.Vide();
  EXPECT_EQ(c.getParameterCount(), 0);
  ASSERT_TRUE(c.Ajoute(42, 10, 1.0));
  EXPECT_EQ(c.getParameterData(0)->getParameterId(), 42u);
  EXPECT_EQ(c.getParameterData(0)->getPointCount(), 1);  // a reused queue starts empty

  IParamValueQueue* f = c.getParameterData(0);
  // Starts at 1 because the queue already holds the point at offset 10; distinct offsets make each
  // call add one.
  for (int32 k = 1; k < CFileParametre::kPoints; ++k) EXPECT_EQ(f->addPoint(10 + k, 0.0, index), kResultOk);
  EXPECT_EQ(f->addPoint(5000, 0.0, index), kResultFalse);
  EXPECT_EQ(f->addPoint(10, 0.5, index), kResultOk);  // a full queue still takes a replacement
}

TEST(DonneesTraitement, EventsKeepTheirOrderUpToTheCapacity) {
  CListeEvenements l;
  Event e{};
  for (int32 i = 0; i < CListeEvenements::kEvenements; ++i) {
    // Offsets run downwards, so a list that sorted would put another event first; the first added
    // must stay at index 0.
    e.sampleOffset = CListeEvenements::kEvenements - i;
    ASSERT_EQ(l.addEvent(e), kResultOk);
  }
  EXPECT_EQ(l.addEvent(e), kResultFalse);
  Event lu{};
  ASSERT_EQ(l.getEvent(0, lu), kResultOk);
  EXPECT_EQ(lu.sampleOffset, CListeEvenements::kEvenements);
  EXPECT_EQ(l.getEvent(CListeEvenements::kEvenements, lu), kInvalidArgument);
  l.Vide();
  EXPECT_EQ(l.getEventCount(), 0);
}

}  // namespace
}  // namespace tolv::hote
