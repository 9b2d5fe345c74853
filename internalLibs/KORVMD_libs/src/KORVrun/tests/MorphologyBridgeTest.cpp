// The river-chain morphologies read from KRC text and from a runfile's JSON model through the
// model-file bridge: both give the MORPHOLOGY blocks the same members.
#include "DomainTestSupport.h"
#include "MorphologySupport.h"
#include "MorphologyTestSupport.h"

#include "KORVrun/ModelBridge.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Korvella {
namespace {

using KORVparse::test::morphologyMembers;
using nlohmann::json;

class MorphologyInput : public KORVparse::test::ChainModel {
protected:
  // The members of the morphology of a chainRegion read through the bridge.
  std::string fromJson(const json& morphology) {
    json region = test::chainRegion("river");
    region["MORPHOLOGY"] = morphology;
    std::istringstream in(test::runfileModel({{"KORVCHAIN_1D", {region}}}).dump());
    KORVparse::KorvellaInputRoot root;
    KORVparse::InputReadResult result;
    test::consoleOf([&] { result = readJsonInput(in, "", 1, root); });
    EXPECT_TRUE(result.success) << result.text;
    return morphologyMembers(*root.dom_ptr->cr1d_ptrV.at(0)->morph_ptr);
  }

  // The same of the one-region model with the morphology, parsed and validated.
  std::string fromText(const std::string& morphology) {
    // chainRegion wrote its own geometry into the same file.
    KORVparse::test::writeFile("river.krg",
                               KORVparse::test::geometryWith({"CS1", "CS2", "CS3", "CS4"}));
    KORVparse::IRcalc1d& chain = parsed(KORVparse::test::withMorphology(morphology));
    EXPECT_EQ(KORVparse::test::validated(root_).errors, std::vector<std::string>{});
    return morphologyMembers(*chain.morph_ptr);
  }
};

TEST_F(MorphologyInput, KrcTextAndRunfileJsonGiveTheSameMembers) {
  const struct {
    const std::string& text;
    json model;
  } cases[] = {{KORVparse::test::oneClassMorphology, test::oneClassMorphology()},
               {KORVparse::test::threeClassMorphology, test::threeClassMorphology()},
               {KORVparse::test::pollutantMorphology, test::pollutantMorphology()},
               {KORVparse::test::suspendedMorphology, test::suspendedMorphology()}};
  for (const auto& c : cases) {
    const std::string members = fromText(c.text);
    EXPECT_EQ(members, fromJson(c.model));
    EXPECT_NE(members.find("PARAMETER"), std::string::npos);
  }
}

}  // namespace
}  // namespace Korvella
