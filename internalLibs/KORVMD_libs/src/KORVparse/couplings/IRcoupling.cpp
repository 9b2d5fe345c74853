/*
 * Declares the COUPLING block and checks that what it names exists and can be coupled. The kind in
 * type selects, through one table of region keys, which region tags and which interface members of
 * the quantity blocks are examined. Validation runs in stages, each only if the one before found
 * no error: inherited checks, presence of a quantity block, regions and interfaces looked up in
 * the enclosing domain, and finally a comparison with the COUPLING blocks listed earlier. The last
 * two stages climb to the parent blocks and find nothing to report when these are not of the
 * expected type.
 */
#include "KORVparse/couplings/IRcoupling.h"

#include "KORVparse/couplings/IRcouplings.h"

#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/DomainRegions.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

namespace {

// The definition creates one sub-block for each of these keywords, and linkSubBlocks() links the
// same four by name, so a keyword added or renamed here must be changed there too.
const char* const quantityKeywords[] = {"HYDRAULICS", "BEDLOAD", "SUSPENSION", "SUBSURFACE"};

// A region key of a coupling kind and the interface key that names its boundary or source.
struct RegionKey {
  const char* region;
  // The tag name serves the messages only; the value is read through the member pointer below, so
  // one table row works for all four quantity blocks.
  const char* interface;
  std::string IRcouplingsub::*name;
};

// The region keys each kind reads, in the order of its regions.
std::vector<RegionKey> regionKeysOf(const std::string& type) {
  const RegionKey up{"upstream_subdomain", "upstream_interface", &IRcouplingsub::upstream_interface};
  const RegionKey down{"downstream_subdomain", "downstream_interface",
                       &IRcouplingsub::downstream_interface};
  const RegionKey up1{"upstream_subdomain1", "upstream_interface1",
                      &IRcouplingsub::upstream_interface1};
  const RegionKey up2{"upstream_subdomain2", "upstream_interface2",
                      &IRcouplingsub::upstream_interface2};
  const RegionKey down1{"downstream_subdomain1", "downstream_interface1",
                        &IRcouplingsub::downstream_interface1};
  const RegionKey down2{"downstream_subdomain2", "downstream_interface2",
                        &IRcouplingsub::downstream_interface2};
  // These lists must agree with the type conditions that defineTags() sets on the region tags: a
  // key left out here would be accepted in the input but never checked against the domain.
  if (type == "sequential" || type == "riemann") return {up, down};
  if (type == "junction" || type == "confluence_wse") return {up1, up2, down};
  if (type == "bifurcation") return {up, down1, down2};
  if (type == "external")
    return {{"external_subdomain", "external_interface", &IRcouplingsub::external_interface},
            {"korvella_subdomain", "korvella_interface", &IRcouplingsub::korvella_interface}};
  // For any other type the list is empty, so the loops over the region keys do nothing.
  return {};
}

// The regions a key of the kind may name: an external coupling's external side is an external
// program or the subsurface, its own side a river or a plane.
std::vector<NamedRegion> candidatesOf(const std::vector<NamedRegion>& all, const std::string& key,
                                      std::string& kinds) {
  std::vector<std::string> keywords;
  if (key == "external_subdomain") {
    keywords = {"KORV_EXTERN", "KORVSUB"};
    kinds = "KORV_EXTERN or KORVSUB";
  } else if (key == "korvella_subdomain") {
    keywords = {"KORVCHAIN_1D", "KORVPLANE_2D"};
    kinds = "KORVCHAIN_1D or KORVPLANE_2D";
  } else {
    // Every other key may name a region of any kind; kinds is then left as the caller passed it,
    // which is empty.
    return all;
  }
  std::vector<NamedRegion> candidates;
  for (const NamedRegion& region : all)
    if (std::find(keywords.begin(), keywords.end(), region.keyword) != keywords.end())
      candidates.push_back(region);
  return candidates;
}

// Wraps textTag() for region names, with empty default texts and no list of allowed values, since
// the valid names depend on the domain and are checked later in checkRegionsAndInterfaces().
std::unique_ptr<InputTag> regionTag(const char* name, const char* description, bool mandatory,
                                    InputBlock* parent, std::string* member) {
  return textTag(name, description, "", "", parent, member, {},
                 mandatory ? Presence::Mandatory : Presence::Optional);
}

}  // namespace

IRcoupling::IRcoupling(InputBlock* logicalParent)
    : LinkedBlock("COUPLING", logicalParent, false, true) {
  defineTags();
  reset();
  // Only the definition creates the quantity sub-blocks; the constructor for actual blocks below
  // links them without adding any. They are added before linkSubBlocks() names them.
  for (const char* keyword : quantityKeywords)
    addLogicalBlock(std::make_unique<IRcouplingsub>(this, keyword, false));
  linkSubBlocks();
}

IRcoupling::IRcoupling(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  reset();
  linkSubBlocks();
}

// Besides setting start values, this registers the region tags as key tags, so it belongs in a
// constructor and is called once per object; a second call would register the keys again. Members
// not set here keep the initial values of their declarations.
void IRcoupling::reset() {
  couplinghyd_ptr = nullptr;
  couplingbed_ptr = nullptr;
  couplingsusp_ptr = nullptr;
  coupling_subsurface_ptr = nullptr;
  for (std::string* region : {&upstreamSubdomain, &upstreamSubdomain1, &upstreamSubdomain2,
                              &downstreamSubdomain, &downstreamSubdomain1, &downstreamSubdomain2})
    region->clear();
  check = "yes";
  twoWayCoupling = false;
  factorBifurcation = 0.5;
  averageSteps = 1;
  for (const char* key : {"upstream_subdomain", "upstream_subdomain1", "upstream_subdomain2",
                          "downstream_subdomain", "downstream_subdomain1", "downstream_subdomain2",
                          "external_subdomain", "korvella_subdomain"})
    addKeyTagName(key);
}

// Ties each keyword to its member pointer. A pointer that is still null means that the block was
// not given, which is how validate() and the loops over the quantities recognise an absent one.
void IRcoupling::linkSubBlocks() {
  links_.single("HYDRAULICS", couplinghyd_ptr, "couplinghyd_ptr");
  links_.single("BEDLOAD", couplingbed_ptr, "couplingbed_ptr");
  links_.single("SUSPENSION", couplingsusp_ptr, "couplingsusp_ptr");
  links_.single("SUBSURFACE", coupling_subsurface_ptr, "coupling_subsurface_ptr");
}

std::string IRcoupling::getShortDescription() const {
  return "Defines a coupling type which connects two or three sub-domains via their boundary "
         "conditions or external sources. ";
}

std::string IRcoupling::getLongDescription() const {
  return "A new COUPLING block is needed for every coupling between sub-domains. Two "
         "sub-domains may have several couplings, for several boundary conditions. The block "
         "fixes the kind of coupling and whether it carries only hydraulics or also sediment "
         "transport.";
}

std::string IRcoupling::getExample() const {
  return "<b>// a sequential coupling</b>\n"
         "COUPLINGS\n"
         "{\n"
         "   PARAMETER\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   COUPLING\n"
         "   {\n"
         "      type = sequential\n"
         "      upstream_subdomain = regionA\n"
         "      downstream_subdomain = regionB\n"
         "      two_way_coupling = yes\n"
         "      average_steps = 3\n"
         "      print_series = no\n"
         "      HYDRAULICS\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      BEDLOAD\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      SUSPENSION\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "}\n"
         "<b>// a junction coupling</b>\n"
         "COUPLING\n"
         "{\n"
         "   type = junction\n"
         "   upstream_subdomain1 = regionA\n"
         "   upstream_subdomain2 = regionB\n"
         "   downstream_subdomain = regionC\n"
         "   HYDRAULICS\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   BEDLOAD\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "   SUSPENSION\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "}\n"
         "<b>// an external coupling</b>\n"
         "COUPLING\n"
         "{\n"
         "   type = external\n"
         "   external_subdomain = rainfall_runoff\n"
         "   korvella_subdomain = regionA\n"
         "   HYDRAULICS\n"
         "   {\n"
         "      [...]\n"
         "   }\n"
         "}\n";
}

int IRcoupling::validate() {
  const int errors = InputBlock::validate();
  // Later stages rely on a block that passed the inherited checks, so they are skipped after an
  // error.
  if (errors != 0) return errors;
  if (!couplinghyd_ptr && !couplingbed_ptr && !couplingsusp_ptr && !coupling_subsurface_ptr) {
    addError(
        "At least one type of coupling must be specified in the COUPLING block. Choose "
        "hydraulic, bed load and/or suspension coupling.");
    return 1;
  }
  const int unknown = checkRegionsAndInterfaces();
  // The search for double couplings runs only when all regions and interfaces are known, so a
  // mistyped name is reported once, for what it is, and not compared with other blocks.
  return unknown != 0 ? unknown : refuseAnInterfaceCoupledTwice();
}

// Lists each interface that is actually filled in, as region, quantity, tag and name. A sequential
// coupling whose HYDRAULICS block names both an upstream and a downstream interface gives two
// entries; a BEDLOAD block that also names both adds two more.
std::vector<IRcoupling::CoupledInterface> IRcoupling::coupledInterfaces() const {
  std::vector<CoupledInterface> named;
  for (const RegionKey& key : regionKeysOf(type)) {
    if (getNumTagsNamed(key.region) == 0) continue;
    // The region name is taken from the tag as written, not from the member variable, so one loop
    // can serve all kinds of coupling by key name.
    const std::string region = getTagNamed(key.region, 0)->getRawValue();
    for (const IRcouplingsub* quantity : {couplinghyd_ptr, couplingbed_ptr, couplingsusp_ptr, coupling_subsurface_ptr})
      if (quantity != nullptr && !(quantity->*key.name).empty())
        named.push_back({region, quantity->getName(), key.interface, quantity->*key.name});
  }
  return named;
}

int IRcoupling::refuseAnInterfaceCoupledTwice() {
  // Without an enclosing COUPLINGS block there are no siblings to compare with.
  const auto* couplings = dynamic_cast<const IRcouplings*>(getActualParent());
  if (couplings == nullptr) return 0;
  int errors = 0;
  for (const CoupledInterface& mine : coupledInterfaces())
    for (const IRcoupling* earlier : couplings->coupling_ptrV) {
      // Stopping at this block limits the comparison to those listed before it, so a clash is
      // reported at the later block and not a second time at the earlier one. With three blocks
      // naming the same interface, the second reports one error and the third two.
      if (earlier == this) break;
      for (const CoupledInterface& theirs : earlier->coupledInterfaces()) {
        // Region, quantity and name must all agree; the tag is left out on purpose of the
        // comparison, because an interface that is upstream in one coupling and downstream in
        // another is still used twice. The same name under HYDRAULICS and BEDLOAD is no clash.
        if (theirs.region != mine.region || theirs.quantity != mine.quantity || theirs.name != mine.name) continue;
        addError("The " + mine.tag + " '" + mine.name + "' of the " + mine.quantity + " block (the region '" +
                 mine.region + "') is coupled already: the COUPLING of type '" + earlier->type + "' on line " +
                 std::to_string(earlier->getSourceLine()) + " names it as its " + theirs.tag +
                 ". An interface exchanges its values with one partner, and the run would keep only one of the two "
                 "couplings without a word. Is another boundary or source of the region meant, or is one of the "
                 "COUPLING blocks left over?");
        ++errors;
      }
    }
  return errors;
}

int IRcoupling::checkRegionsAndInterfaces() {
  // The domain is two levels up: COUPLING lies in COUPLINGS, which lies in DOMAIN. If either level
  // is missing or of another type, the names cannot be looked up and no error is counted.
  const InputBlock* couplings = getActualParent();
  const auto* domain =
      couplings != nullptr ? dynamic_cast<const IRdomain*>(couplings->getActualParent()) : nullptr;
  if (domain == nullptr) return 0;
  const std::vector<NamedRegion> regions = regionsOf(*domain);
  // The external coupling finds its regions without regard to case, the others exactly.
  const bool ignoreCase = type == "external";
  int errors = 0;
  for (const RegionKey& key : regionKeysOf(type)) {
    // An absent region key is passed over here; whether it has to be present is laid down by the
    // conditions in defineTags().
    if (getNumTagsNamed(key.region) == 0) continue;
    const std::string value = getTagNamed(key.region, 0)->getRawValue();
    std::string kinds;
    // The candidates are narrowed by kind first, so a region that exists but is of the wrong kind,
    // such as a KORVPLANE_2D given as external_subdomain, is treated as unknown, and kinds tells
    // the message what was expected.
    const std::vector<NamedRegion> candidates = candidatesOf(regions, key.region, kinds);
    const std::string unknown = unknownRegionText(key.region, value, candidates, kinds, ignoreCase);
    if (!unknown.empty()) {
      addError(unknown);
      ++errors;
      // Without a region there is nothing to search for the interfaces, so the remaining checks of
      // this key are skipped and the next key follows.
      continue;
    }
    // The result is dereferenced below without a test for the end, because an unknown name has
    // already left the loop. This search must therefore match names by the same case rule that was
    // passed to unknownRegionText().
    const auto region = std::find_if(candidates.begin(), candidates.end(), [&](const auto& r) {
      return ignoreCase ? KORVtools::toUpperCase(r.name) == KORVtools::toUpperCase(value)
                        : r.name == value;
    });
    for (const IRcouplingsub* quantity :
         {couplinghyd_ptr, couplingbed_ptr, couplingsusp_ptr, coupling_subsurface_ptr}) {
      if (quantity == nullptr) continue;
      const std::string& interface = quantity->*key.name;
      // An interface left empty is not an error at this point; only names that were given are
      // looked up.
      if (interface.empty()) continue;
      // Bed load and suspension look among the sediment boundaries and sources of the region,
      // while hydraulics and subsurface look among the others, so the same name can be valid for
      // one quantity and unknown for another.
      const bool sediment = quantity == couplingbed_ptr || quantity == couplingsusp_ptr;
      const std::vector<CouplingInterface> interfaces = interfacesOf(*region->block, sediment);
      const auto named = std::find_if(interfaces.begin(), interfaces.end(),
                                      [&](const CouplingInterface& candidate) { return candidate.name == interface; });
      // A known name still has to be of a type that can be coupled, so this branch adds the result
      // of that check; the message further down is for names that were not found.
      if (named != interfaces.end()) {
        errors += checkCoupledType(*region, quantity->getName(), key.interface, *named, sediment);
        continue;
      }
      // The message offers the names that do exist in the region for this quantity, or says that
      // there are none.
      std::vector<std::string> names;
      for (const CouplingInterface& candidate : interfaces) names.push_back(candidate.name);
      addError("The " + std::string(key.interface) + " '" + interface + "' of the " +
               quantity->getName() + " block names no " +
               (sediment ? "sediment boundary or source (inside MORPHOLOGY)"
                         : "boundary or source") +
               " of the region '" + region->name + "' (" + key.region + "); " +
               (names.empty() ? "it has none." : "its names are: " + quotedList(names) + "."));
      ++errors;
    }
  }
  return errors;
}

int IRcoupling::checkCoupledType(const NamedRegion& region, const std::string& quantity, const std::string& tag,
                                 const CouplingInterface& named, bool sediment) {
  // An external region's blocks are all interfaces; a region of the engine offers its coupled types.
  if (region.keyword == "KORV_EXTERN") return 0;
  const std::string& interface = named.name;
  const std::string& type = named.type;
  // The test accepts any type that contains the word coupling, so coupling_connection passes,
  // while a type weir is refused and the message suggests coupling_weir. An interface without a
  // type is not judged.
  if (type.empty() || type.find("coupling") != std::string::npos) return 0;
  addError("The " + tag + " '" + interface + "' of the " + quantity + " block names the " +
           (sediment ? "sediment " : "") + "boundary or source '" + interface + "' of the region '" + region.name +
           "', whose type '" + type + "' is no coupled one: a coupling exchanges through the coupled types only (" +
           "coupling_" + type + " and the like), which offer the region's values and take the partner's. Is type = "
           "coupling_" + type + " meant?");
  return 1;
}

std::unique_ptr<InputBlock> IRcoupling::createActual(InputBlock* actualParent) {
  return makeActual<IRcoupling>(actualParent);
}

// Each tag receives the address of the member that takes its value. The helpers requiredIf and
// usedIf attach a condition on another tag, mostly type, so that a key matters only for the kinds
// listed with it. In the lists of values, the leading number is the count of the strings that
// follow and has to be kept in step with them.
void IRcoupling::defineTags() {
  const ValueRange<double> unbounded = makeUnboundedRealRange();
  // A new kind of coupling needs an entry in this list, its region keys in regionKeysOf() and its
  // name in the conditions of the region tags below.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "type of the coupling<br/><ul>"
      "<li><b>sequential</b>: the common kind: two regions coupled in sequence through their "
      "boundary conditions; two_way_coupling chooses one-way (discharge downstream only) or "
      "two-way (water levels also upstream) exchange</li>"
      "<li><b>junction</b>: two upstream regions merge into one downstream region (1D regions "
      "only)</li>"
      "<li><b>bifurcation</b>: one upstream region splits into two downstream regions by "
      "factor_bifurcation (1D regions only)</li>"
      "<li><b>riemann</b>: a Riemann solver between two 1D regions; only boundaries of the type "
      "coupling_connection can be joined; flow in both directions (under development)</li>"
      "<li><b>confluence_wse</b>: three 1D regions meet at a confluence point held at one "
      "water elevation, the average of the regions; the fluxes drive every region towards it "
      "within tau; to be used with coupling_connection boundaries (under development)</li>"
      "<li><b>external</b>: couples with another module (the subsurface model) or an external "
      "program; takes no part in the local time stepping</li></ul>",
      "", "", this, true, false,
      makeRestrictedValues(6, "sequential", "junction", "bifurcation", "riemann", "confluence_wse",
                           "external"),
      &type, nullptr));
  addLogicalTag(requiredIf(
      regionTag("upstream_subdomain", "upstream region name", true, this, &upstreamSubdomain),
      "type", makeStringVector(3, "sequential", "bifurcation", "riemann")));
  addLogicalTag(requiredIf(
      regionTag("downstream_subdomain", "downstream region name", true, this, &downstreamSubdomain),
      "type", makeStringVector(4, "sequential", "junction", "riemann", "confluence_wse")));
  // Riemann, confluence_wse and external are left out of the condition, so the switch between
  // one-way and two-way exchange concerns only the three kinds listed.
  addLogicalTag(usedIf(std::make_unique<InputTagBoolean>(
                           "two_way_coupling",
                           "defines if WSE is handed over to upstream sub-domain: 'no' hands "
                           "only the discharge downstream, 'yes' also the water surface "
                           "elevations upstream (backwater)",
                           "no", "0", this, false, false, &twoWayCoupling),
                       "type", makeStringVector(3, "sequential", "junction", "bifurcation")));
  addLogicalTag(std::make_unique<InputTagNumber<int>>(
      "average_steps",
      "exchanged discharges are averaged over this number of previous time steps (damps "
      "oscillations)",
      "1", "1", this, false, false, initRestrictedValues(false), &averageSteps,
      makeUnboundedIntRange(), "", makeUnboundedIntRange()));
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "print_series", "print time series of exchanged values of the coupled boundaries", "no", "0",
      this, false, false, &printSeries));
  addLogicalTag(requiredIf(
      regionTag("upstream_subdomain1", "upstream region name", true, this, &upstreamSubdomain1),
      "type", makeStringVector(2, "junction", "confluence_wse")));
  addLogicalTag(requiredIf(
      regionTag("upstream_subdomain2", "upstream region name", true, this, &upstreamSubdomain2),
      "type", makeStringVector(2, "junction", "confluence_wse")));
  addLogicalTag(requiredIf(regionTag("downstream_subdomain1", "downstream region name", true, this,
                                     &downstreamSubdomain1),
                           "type", makeStringVector(1, "bifurcation")));
  addLogicalTag(requiredIf(regionTag("downstream_subdomain2", "downstream region name", true, this,
                                     &downstreamSubdomain2),
                           "type", makeStringVector(1, "bifurcation")));
  // The range runs from 0 to 1 because the value is a share: with 0.3, downstream_subdomain1
  // receives 30 percent of the exchanged values and downstream_subdomain2 the remaining 70. The
  // default of 0.5, which reset() also sets, splits them evenly.
  addLogicalTag(requiredIf(
      realTag("factor_bifurcation",
              "defines the fraction of the exchanged values which receives the "
              "downstream_subdomain1; the rest goes to downstream_subdomain2, for water and for "
              "sediment alike",
              "", "0.5", this, &factorBifurcation, "",
              makeRealRange(true, true, 0.0, true, true, 1.0), Presence::Mandatory),
      "type", makeStringVector(1, "bifurcation")));
  addLogicalTag(requiredIf(
      realTag("momentum_factor_up",
              "The exchanged momentum between the subdomains is multiplied with this factor.",
              "1.0", "1.0", this, &momentumFactorUp, "", unbounded),
      "type", makeStringVector(1, "riemann")));
  // Unlike its neighbours this tag carries no condition on type. The key is part of the input
  // format with exactly this spelling, so renaming it would change which command files are
  // understood.
  addLogicalTag(realTag("espilon", "Internal parameter, please do not change.", "1E-6", "1E-6",
                        this, &espilon, "", unbounded));
  addLogicalTag(requiredIf(
      realTag("momentum_factor_down",
              "The exchanged momentum between the subdomains is multiplied with this factor.",
              "1.0", "1.0", this, &momentumFactorDown, "", unbounded),
      "type", makeStringVector(1, "riemann")));
  // The tag itself is created as optional, unlike the other region tags; the surrounding condition
  // ties it to the external kind.
  addLogicalTag(requiredIf(
      regionTag("external_subdomain",
                "name of the external region (an external program's sub-domain or another "
                "module such as the subsurface model)",
                false, this, &externalSubdomain),
      "type", makeStringVector(1, "external")));
  addLogicalTag(requiredIf(regionTag("korvella_subdomain",
                                     "name of the own region that is coupled with the external one",
                                     true, this, &korvellaSubdomain),
                           "type", makeStringVector(1, "external")));
  addLogicalTag(
      requiredIf(std::make_unique<InputTagNumber<int>>(
                     "iter_exchange",
                     "number of iterations after which data is exchanged with the "
                     "external side",
                     "1", "1", this, false, false, initRestrictedValues(false), &iterExchange,
                     makeUnboundedIntRange(), "[-]", makeUnboundedIntRange()),
                 "type", makeStringVector(1, "external")));
  addLogicalTag(usedIf(
      realTag("tau",
              "Time [s] which is needed to adjust water level of subdomain to water level at "
              "junction. The larger the value the more damped is the behaviour.",
              "10", "10", this, &tau, "[s]", unbounded),
      "type", makeStringVector(1, "confluence_wse")));
  // The condition here is on two_way_coupling, not on type. The value is kept as text and not as a
  // boolean, so code that reads it has to compare strings; reset() presets it to yes, which leaves
  // the test switched on.
  addLogicalTag(requiredIf(
      textTag("check",
              "'no' switches off the test that upstream regions are ahead in time before "
              "downstream ones run. The test may loop for circular two-way networks; switching "
              "it off risks crashes or dead-locks.",
              "yes", "yes", this, &check),
      "two_way_coupling", makeStringVector(1, "yes")));
}

}  // namespace KORVparse
