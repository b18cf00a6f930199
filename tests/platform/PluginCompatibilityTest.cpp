/*
 * Checks the class id derived from a VST 2 code and name, and the JSON text that links a new class
 * id to an old one. The ids are compared as hexadecimal text, and the JSON is followed through to
 * the stream it is written to.
 */
#include <gtest/gtest.h>

#include "platform/PluginCompatibility.h"
#include "public.sdk/source/common/memorystream.h"

namespace tolv::plateforme {
namespace {

using namespace Steinberg;

// The buffer holds 32 digits for the 16 bytes, plus the closing NUL.
std::string Hex(const FUID& id) {
  char t[33];
  id.toString(t);
  return t;
}

// Three bytes for VST, four for the code and nine for the name make 16. "Ab" gives 61 62, then
// seven zero bytes.
TEST(PluginCompatibility, Vst2IdIsVstThenTheCodeThenNineLowerCaseCharacters) {
  struct Cas {
    int32 code;
    const char* nom;
    const char* id;
  } const cas[] = {
      {0x41424344, "Long Name Here",
       "56535441424344"
       "6C6F6E67206E616D65"},  // "long name"
      {0x7A7A7A7A, "Ab",
       "5653547A7A7A7A"
       "616200000000000000"},  // shorter: zeros
      {0x01020304, "",
       "56535401020304"
       "000000000000000000"},
  };
  for (const Cas& c : cas) EXPECT_EQ(Hex(IdentifiantVst2(c.code, c.nom)), c.id) << c.nom;
}

TEST(PluginCompatibility, TextIsTheExactJsonWithoutBlanksOrNul) {
  const FUID nouvelle(0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF);
  const FUID ancienne(0xFEDCBA98, 0x76543210, 0xFEDCBA98, 0x76543210);
  const std::string texte = TexteCompatibilite(nouvelle, ancienne);
  EXPECT_EQ(texte,
            "[{\"New\":\"0123456789ABCDEF0123456789ABCDEF\","
            "\"Old\":[\"FEDCBA9876543210FEDCBA9876543210\"]}]");
  EXPECT_EQ(texte.size(), 87u);  // two ids of 32 digits and 23 characters of JSON

  MemoryStream flux;
  ASSERT_EQ(EcritTexte(&flux, texte), kResultOk);
  // Built from the stream's size, not up to a NUL, so a stray closing byte would make the
  // comparison fail.
  EXPECT_EQ(std::string(flux.getData(), static_cast<size_t>(flux.getSize())), texte);
  EXPECT_EQ(EcritTexte(nullptr, texte), kInvalidArgument);
}

}  // namespace
}  // namespace tolv::plateforme
