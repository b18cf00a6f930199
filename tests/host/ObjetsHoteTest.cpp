#include <gtest/gtest.h>

#include <cstring>

#include "host/ObjetsHote.h"

namespace tolv::hote {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(ObjetsHote, TheHostMakesMessagesAndOffersItsRunLoopOnRequest) {
  CApplicationHote hote(false);
  String128 nom;
  ASSERT_EQ(hote.getName(nom), kResultOk);
  EXPECT_EQ(Utf8(nom), "Tolv test host");
  IMessage* m = allocateMessage(&hote);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->getAttributes(), nullptr);
  m->release();
  TUID cid, iid;
  IAttributeList::iid.toTUID(cid);
  IMessage::iid.toTUID(iid);
  void* objet = &hote;
  EXPECT_EQ(hote.createInstance(cid, iid, &objet), kResultFalse);  // a list is no message
  EXPECT_EQ(objet, nullptr);

  void* boucle = nullptr;
  EXPECT_EQ(hote.queryInterface(Linux::IRunLoop::iid, &boucle), kNoInterface);
  hote.OffreBoucle(true);
  ASSERT_EQ(hote.queryInterface(Linux::IRunLoop::iid, &boucle), kResultOk);
  EXPECT_EQ(boucle, static_cast<Linux::IRunLoop*>(&hote.Boucle()));
}

// A connection point that answers a "Question" with a "Reponse" through `retour`.
struct Pair : public IConnectionPoint {
  CApplicationHote* hote = nullptr;
  IConnectionPoint* retour = nullptr;
  tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API notify(IMessage* m) override {
    if (std::strcmp(m->getMessageID(), "Question") != 0) return kResultFalse;
    IMessage* r = allocateMessage(hote);
    r->setMessageID("Reponse");
    r->getAttributes()->setInt("Reponse", 7);
    retour->notify(r);
    r->release();
    return kResultOk;
  }
  tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
};

TEST(ObjetsHote, RelaysNoteMessagesInTheOrderSent) {
  CApplicationHote hote;
  CJournalMessages journal;
  CConnexionRelais aller(journal, true), retour(journal, false);
  Pair controleur, processeur;
  controleur.hote = processeur.hote = &hote;
  controleur.retour = &retour;
  aller.Relie(&controleur);
  retour.Relie(&processeur);

  IMessage* m = allocateMessage(&hote);
  m->setMessageID("Question");
  const char bloc[] = "12#3";
  m->getAttributes()->setBinary("Question", bloc, sizeof(bloc));
  m->getAttributes()->setString("Text", STR16("bonjour"));
  EXPECT_EQ(aller.notify(m), kResultOk);
  m->release();

  const auto vus = journal.Copie();
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].id, "Question");
  EXPECT_TRUE(vus[0].versControleur);
  EXPECT_TRUE(vus[0].aBinaire);
  EXPECT_EQ(vus[0].binaire.size(), sizeof(bloc));
  EXPECT_STREQ(reinterpret_cast<const char*>(vus[0].binaire.data()), "12#3");
  EXPECT_FALSE(vus[0].aEntier);
  EXPECT_EQ(vus[0].texte, "bonjour");
  EXPECT_EQ(vus[0].resultat, kResultOk);
  EXPECT_EQ(vus[1].id, "Reponse");  // sent while the question was being handled
  EXPECT_FALSE(vus[1].versControleur);
  EXPECT_EQ(vus[1].entier, 7);
  EXPECT_EQ(vus[1].resultat, kResultFalse);
  EXPECT_EQ(journal.Compte("Reponse"), 1);
  EXPECT_EQ(aller.notify(nullptr), kInvalidArgument);
}

TEST(ObjetsHote, AttributesAnswerOnlyTheirOwnType) {
  CApplicationHote hote;
  IMessage* m = allocateMessage(&hote);
  EXPECT_EQ(m->getMessageID(), nullptr);
  m->setMessageID("M");
  EXPECT_STREQ(m->getMessageID(), "M");
  IAttributeList* a = m->getAttributes();
  const unsigned char octets[3] = {1, 2, 3};
  ASSERT_EQ(a->setBinary("b", octets, 3), kResultOk);
  ASSERT_EQ(a->setBinary("vide", nullptr, 0), kResultOk);
  ASSERT_EQ(a->setInt("i", -5), kResultOk);
  ASSERT_EQ(a->setString("s", STR16("abcdef")), kResultOk);
  int64 i = 0;
  double f = 0;
  const void* d = nullptr;
  uint32 taille = 99;
  EXPECT_EQ(a->getInt("b", i), kResultFalse);
  EXPECT_EQ(a->getBinary("i", d, taille), kResultFalse);
  EXPECT_EQ(a->getFloat("i", f), kResultFalse);
  EXPECT_EQ(a->getInt("absent", i), kResultFalse);
  ASSERT_EQ(a->getInt("i", i), kResultOk);
  EXPECT_EQ(i, -5);
  ASSERT_EQ(a->getBinary("vide", d, taille), kResultOk);
  EXPECT_EQ(taille, 0u);
  ASSERT_EQ(a->getBinary("b", d, taille), kResultOk);
  ASSERT_EQ(taille, 3u);
  EXPECT_EQ(static_cast<const unsigned char*>(d)[2], 3);
  TChar court[4];
  ASSERT_EQ(a->getString("s", court, sizeof(court)), kResultOk);
  EXPECT_EQ(Utf8(court), "abc");            // cut to the buffer, NUL-terminated
  ASSERT_EQ(a->setInt("b", 1), kResultOk);  // a key takes its latest value and type
  EXPECT_EQ(a->getBinary("b", d, taille), kResultFalse);
  m->release();
}

TEST(ObjetsHote, TheComponentHandlerNotesEditsAndPassesValuesOn) {
  CGestionnaireComposant g;
  double relaye = -1.0;
  g.Relaie([](void* d, ParamID, double v) { *static_cast<double*>(d) = v; }, &relaye);
  g.beginEdit(3);
  g.performEdit(3, 0.75);
  g.endEdit(3);
  g.restartComponent(kLatencyChanged);
  const auto e = g.Editions();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].genre, stEdition::kDebut);
  EXPECT_EQ(e[1].valeur, 0.75);
  EXPECT_EQ(e[2].genre, stEdition::kFin);
  EXPECT_EQ(e[3].drapeaux, kLatencyChanged);
  EXPECT_EQ(relaye, 0.75);
}

}  // namespace
}  // namespace tolv::hote
