/*
 * These tests exercise the host-side objects that a plug-in talks to: messages and their attribute
 * lists, the relays that carry messages between two connection points, the journal they write, and
 * the handler that receives parameter edits. Most tests call an object directly and read back what
 * it kept. The last one shares the global echecNew with the replaced operator new: it is reset,
 * given a rank and armed before each call, then disarmed before anything is checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/MessageHote.h"
#include "host/ObjetsHote.h"
#include "tests/kit/RemplaceNew.h"

// The hook needs a body in this program too. The bundle's allocation test counts through it; here
// nothing is counted, and refusals go through echecNew instead.
void tolv::test::NoteNew() {}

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
  // Starts non-null, so that the null found after the refusal proves createInstance cleared it.
  void* objet = &hote;
  EXPECT_EQ(hote.createInstance(cid, iid, &objet), kResultFalse);  // a list is no message
  EXPECT_EQ(objet, nullptr);

  void* boucle = nullptr;
  // The same host object refuses, then grants the interface: the answer depends on the switch at
  // the time of the query.
  EXPECT_EQ(hote.queryInterface(Linux::IRunLoop::iid, &boucle), kNoInterface);
  hote.OffreBoucle(true);
  ASSERT_EQ(hote.queryInterface(Linux::IRunLoop::iid, &boucle), kResultOk);
  // Compared as an IRunLoop pointer because queryInterface hands back a void*, which must hold the
  // address of that very interface.
  EXPECT_EQ(boucle, static_cast<Linux::IRunLoop*>(&hote.Boucle()));
}

// A connection point that answers a "Question" with a "Reponse" through `retour`.
struct Pair : public IConnectionPoint {
  CApplicationHote* hote = nullptr;
  // Has to be set before a "Question" arrives, since notify uses it unchecked.
  IConnectionPoint* retour = nullptr;
  tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
  // The reply is delivered before this returns, so it travels nested inside the relay call that
  // brought the question. Any other id, "Reponse" included, gets kResultFalse and no reply, which
  // ends the exchange after one round.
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
  // The tests keep these objects on the stack, so the reference count is a constant and release
  // must not delete.
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
};

// The path is aller, controleur, retour, processeur, and back. The question's call finishes last,
// yet its entry must come first in the journal.
TEST(ObjetsHote, RelaysNoteMessagesInTheOrderSent) {
  CApplicationHote hote;
  CJournalMessages journal;
  // Both relays write to one journal, which is what gives a single order across the two
  // directions. The flag is what each entry reports as versControleur.
  CConnexionRelais aller(journal, true), retour(journal, false);
  Pair controleur, processeur;
  controleur.hote = processeur.hote = &hote;
  controleur.retour = &retour;
  aller.Relie(&controleur);
  retour.Relie(&processeur);

  IMessage* m = allocateMessage(&hote);
  m->setMessageID("Question");
  // The size is 5, four characters and the NUL. Storing the NUL is what lets the copied bytes be
  // compared as a C string below.
  const char bloc[] = "12#3";
  m->getAttributes()->setBinary("Question", bloc, sizeof(bloc));
  m->getAttributes()->setString("Text", STR16("bonjour"));
  EXPECT_EQ(aller.notify(m), kResultOk);
  m->release();

  // Read after both messages were released, so the entries must hold their own copies of ids and
  // values.
  const auto vus = journal.Copie();
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].id, "Question");
  EXPECT_TRUE(vus[0].versControleur);
  EXPECT_TRUE(vus[0].aBinaire);
  EXPECT_EQ(vus[0].binaire.size(), sizeof(bloc));
  EXPECT_STREQ(reinterpret_cast<const char*>(vus[0].binaire.data()), "12#3");
  EXPECT_FALSE(vus[0].aEntier);
  EXPECT_EQ(vus[0].texte, "bonjour");
  // This result is known only once the nested reply has returned, although the entry stands before
  // the reply's.
  EXPECT_EQ(vus[0].resultat, kResultOk);
  EXPECT_EQ(vus[1].id, "Reponse");  // sent while the question was being handled
  EXPECT_FALSE(vus[1].versControleur);
  EXPECT_EQ(vus[1].entier, 7);
  // The relay records the receiver's own answer, and processeur accepts nothing but a "Question".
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
  // An empty block with a null pointer is a valid value: reading it back succeeds with size 0,
  // whereas an absent key answers kResultFalse.
  ASSERT_EQ(a->setBinary("vide", nullptr, 0), kResultOk);
  ASSERT_EQ(a->setInt("i", -5), kResultOk);
  ASSERT_EQ(a->setString("s", STR16("abcdef")), kResultOk);
  int64 i = 0;
  double f = 0;
  const void* d = nullptr;
  // Starts at 99 so that the 0 read for the empty block must have been written by getBinary.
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
  // The size is in bytes, not characters: 8 bytes hold four TChar, so three letters and the NUL
  // fit.
  ASSERT_EQ(a->getString("s", court, sizeof(court)), kResultOk);
  EXPECT_EQ(Utf8(court), "abc");            // cut to the buffer, NUL-terminated
  ASSERT_EQ(a->setInt("b", 1), kResultOk);  // a key takes its latest value and type
  EXPECT_EQ(a->getBinary("b", d, taille), kResultFalse);
  m->release();
}

TEST(ObjetsHote, TheComponentHandlerNotesEditsAndPassesValuesOn) {
  CGestionnaireComposant g;
  // No normalised value is negative, so 0.75 at the end can have come only through the relay
  // function.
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

// A connection point that takes every message.
struct Recepteur : public IConnectionPoint {
  tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
  // Accepts everything, so that in the "notify" case below an out-of-memory answer comes from the
  // relay itself.
  tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }
  tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
};

// Every call a plug-in makes on the host's objects, each of its allocations
// refused in turn: none lets an exception out (it would cross into the
// plug-in, or end a host whose plug-in calls it from a destructor); a refused
// one answers kOutOfMemory and leaves nothing of itself.
TEST(ObjetsHote, ACallWithoutMemoryAnswersOutOfMemoryAndLetsNoExceptionOut) {
  using tolv::test::echecNew;
  CApplicationHote hote;
  CJournalMessages journal;
  CConnexionRelais relais(journal, true);
  Recepteur recepteur;
  relais.Relie(&recepteur);
  // A fresh handler before each edit, whose journal then grows.
  std::unique_ptr<CGestionnaireComposant> gestionnaire;
  // A new handler has an empty journal, so noting the edit has to allocate; one used before might
  // have room to spare.
  auto nouveau = [&] { gestionnaire = std::make_unique<CGestionnaireComposant>(); };
  IMessage* m = allocateMessage(&hote);
  ASSERT_NE(m, nullptr);
  // Ids past the short-string buffer, so that keeping one allocates.
  const std::string id = "an attribute id that does not fit in a short string";
  const std::string idMessage = "a message id that does not fit in a short string";
  const unsigned char octets[3] = {1, 2, 3};
  TUID message, attributs;
  IMessage::iid.toTUID(message);
  IAttributeList::iid.toTUID(attributs);
  // Each returns the call's answer; a refused setter must leave no attribute
  // in its list, made empty before each call.
  auto cree = [&](TUID classe) {
    void* objet = nullptr;
    const tresult r = hote.createInstance(classe, classe, &objet);
    if (objet) static_cast<FUnknown*>(objet)->release();
    // An object handed out along with kOutOfMemory becomes kInternalError, an answer that the loop
    // accepts in no round.
    return r == kOutOfMemory && objet ? kInternalError : r;
  };
  IAttributeList* liste = nullptr;
  auto nouvelle = [&] {
    if (liste) liste->release();
    liste = new CListeAttributs;
  };
  auto pose = [&](tresult r) {
    const void* d = nullptr;
    uint32 taille = 0;
    return r == kOutOfMemory && liste->getBinary(id.c_str(), d, taille) == kResultOk ? kInternalError : r;
  };
  struct Cas {
    const char* nom;
    std::function<tresult()> appel;
    // Runs before refusals are armed, so what it allocates is not refused.
    std::function<void()> avant = [] {};
  } const cas[] = {
      {"createInstance of a message", [&] { return cree(message); }},
      {"createInstance of an attribute list", [&] { return cree(attributs); }},
      {"setMessageID",
       [&] {
         m->setMessageID(idMessage.c_str());
         // setMessageID returns nothing, so its outcome is read from the id: null after a refusal,
         // even if the message had an id before.
         return m->getMessageID() == nullptr ? kOutOfMemory : kResultOk;
       }},
      {"setInt", [&] { return pose(liste->setInt(id.c_str(), 7)); }, nouvelle},
      {"setFloat", [&] { return pose(liste->setFloat(id.c_str(), 0.5)); }, nouvelle},
      {"setString", [&] { return pose(liste->setString(id.c_str(), STR16("abcdefghijklmnopq"))); }, nouvelle},
      {"setBinary", [&] { return pose(liste->setBinary(id.c_str(), octets, 3)); }, nouvelle},
      {"notify", [&] { return relais.notify(m); }},
      {"beginEdit", [&] { return gestionnaire->beginEdit(1); }, nouveau},
      {"performEdit", [&] { return gestionnaire->performEdit(1, 0.5); }, nouveau},
      {"endEdit", [&] { return gestionnaire->endEdit(1); }, nouveau},
      {"restartComponent", [&] { return gestionnaire->restartComponent(kLatencyChanged); }, nouveau},
  };
  // Gives the message an earlier id, which a refused setMessageID must not leave in place.
  m->setMessageID("M");
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    int refusees = 0;
    // Each round refuses one allocation further on. A call that makes two is refused at ranks 1
    // and 2, then runs through at rank 3 and ends the loop. The bound stops a call that would be
    // refused without end.
    for (long rang = 1; rang < 100; ++rang) {
      c.avant();
      // Clears refusee from the previous round; left set, it would hide the round in which nothing
      // was refused.
      echecNew = {};
      echecNew.avantEchec = rang;
      echecNew.arme = true;
      tresult r = kResultOk;
      bool exception = false;
      try {
        r = c.appel();
      } catch (...) {
        // Only noted here, because refusals are still armed and reporting a failure may allocate.
        exception = true;
      }
      // Disarmed before the checks, whose own allocations must not be refused.
      echecNew.arme = false;
      EXPECT_FALSE(exception) << "an exception left the call at allocation " << rang;
      // No refusal means the rank lies past the call's last allocation, so this was a normal run
      // and has to succeed.
      if (!echecNew.refusee) {
        EXPECT_EQ(r, kResultOk);
        break;
      }
      ++refusees;
      EXPECT_EQ(r, kOutOfMemory) << "allocation " << rang;
    }
    // Without this, a call that allocates nothing would pass in its first round and prove nothing
    // about refusals.
    EXPECT_GT(refusees, 0) << "the call allocated nothing";
  }
  echecNew = {};
  m->release();
  // Frees the list made for the last setter round; each earlier one was released when its
  // successor was made.
  if (liste) liste->release();
}

}  // namespace
}  // namespace tolv::hote
