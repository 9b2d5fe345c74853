/*
 * Describes one lateral source or sink of suspended sediment to the input parser. Both
 * constructors fill the members with start values and then define the tags that point at them. The
 * type decides whether a file and a mixture are required: a discharge given as a series needs
 * both, a coupled one neither. The cross section is wanted in either case.
 */
#include "KORVparse/chain/IRsuspextsrc1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

const std::string unsetType = "undefinedType";
const std::string unsetName = "unspecified_name";
// Refers to the default of the bed-material layers and has no text of its own, so a change of that
// default carries over to this block.
const std::string& unsetMixture = Korvella::defaults::bedMaterial::layerMixture;

}  // namespace

IRsuspextsrc1d::IRsuspextsrc1d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

// Defines the tags afresh because they hold addresses of members of the object being built.
IRsuspextsrc1d::IRsuspextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// Covers the text members; the series starts as its default constructor leaves it.
void IRsuspextsrc1d::resetMembers() {
  type = unsetType;
  crossSection = defaults::morphologySourceCrossSection;
  file = defaults::morphologySourceFile;
  mixture = unsetMixture;
  name = unsetName;
}

std::string IRsuspextsrc1d::getShortDescription() const {
  return "The external source block is used for additional lateral sources beneath the boundary "
         "conditions. ";
}

std::string IRsuspextsrc1d::getLongDescription() const {
  return "An external source for suspended load acts exactly on one cross-section. An input file "
         "for sediment discharge can be used for the definition of inflow and outflow (sink / "
         "negative discharge). The source_mixture has to be specified in any case, also if the "
         "source_file defines a pure sink. If no source block is specified at all, the additional "
         "source is set to zero. (In case of coupling no source_file and no source_mixture are "
         "needed). ";
}

std::string IRsuspextsrc1d::getExample() const {
  return "SUSPENDED_LOAD\n   {\n   [...]\n   SOURCE\n   {\n      EXTERNAL_SOURCE\n      {\n"
         "         type = sediment_discharge\n         file = source_in_time.txt\n"
         "         cross_section = QP84.200\n         mixture = mixture2\n      }\n   }\n"
         "   [...]\n}\n";
}

std::unique_ptr<InputBlock> IRsuspextsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspextsrc1d>(actualParent);
}

void IRsuspextsrc1d::defineTags() {
  // Names the type that brings its own data. With type = sediment_discharge both file and mixture
  // must be written; with coupling_sediment_discharge the two conditions do not hold.
  const std::vector<std::string> discharge = {"sediment_discharge"};
  addLogicalTag(oneWordTag("name",
                           "Unique identifier which is used to define controllers and couplings.",
                           "", unsetName, this, &name));
  addLogicalTag(textTag("type", "Defines the type of source discharge.", "", unsetType, this, &type,
                        {"sediment_discharge", "coupling_sediment_discharge"},
                        Presence::Mandatory));
  addLogicalTag(requiredIf(
      seriesTag("file",
                "Name of the file containing the boundary condition data: "
                "time and corresponding concentration [0-1].",
                defaults::morphologySourceFile, this, &file, &series, Presence::Mandatory),
      "type", discharge));
  // Also applies to a pure sink, since the condition looks at the type and not at the sign of the
  // discharge.
  addLogicalTag(requiredIf(textTag("mixture",
                                   "Name of a predfined mixture which characterizes the suspended "
                                   "sediment source.",
                                   "", unsetMixture, this, &mixture, {}, Presence::Mandatory),
                           "type", discharge));
  // Without a condition on type, because a coupled source too must know where it enters the chain.
  // The empty word list accepts any name at this point.
  addLogicalTag(textTag(
      "cross_section", "Name of the cross section to which the source is applied. ", "",
      defaults::morphologySourceCrossSection, this, &crossSection, {}, Presence::Mandatory));
}

}  // namespace KORVparse
