// The plane model with the smallest MORPHOLOGY that validates (PlaneMorphologyText.h) or with a
// variant of it, and the fixture that parses and validates such models.
#pragma once

#include "PlaneModelSupport.h"
#include "PlaneMorphologyText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KORVparse::test {

// The warnings of the minimal morphology: its BEDLOAD has neither DIRECTION nor BOUNDARY.
inline const std::vector<std::string> bedloadWarnings = {
    "No block DIRECTION is defined in block BEDLOAD. For morphological simulations a block "
    "DIRECTION of type 'lateral_bed_slope' is recommended.",
    "No BOUNDARY block has been defined for BEDLOAD. Undefined boundaries are automatically "
    "treated as 'wall'."};

// The warnings without those of bedloadWarnings.
inline std::vector<std::string> withoutBedloadWarnings(std::vector<std::string> warnings) {
  for (const std::string& bedload : bedloadWarnings)
    warnings.erase(std::remove(warnings.begin(), warnings.end(), bedload), warnings.end());
  return warnings;
}

// The plane model with the morphology as the region's last block.
inline std::string planeWithMorphology(const std::string& morphology = planeMorphology) {
  const std::size_t end = planeModel.rfind("   }\n}\n");
  return planeModel.substr(0, end) + morphology + planeModel.substr(end);
}

// The plane model with the minimal morphology, text inserted after the first line of it that
// is opening (a block's opening line such as "BEDLOAD {", with its line end).
inline std::string withInMorphology(const std::string& opening, const std::string& text) {
  return planeWithMorphology(edited(planeMorphology, opening, opening + text));
}

// The model text with the region's MORPHOLOGY block moved before its GEOMETRY block, so that
// the blocks that read strings are validated before the strings.
inline std::string morphologyBeforeGeometry(const std::string& text) {
  const std::size_t geometry = text.find("      GEOMETRY {");
  const std::size_t morphology = text.find("      MORPHOLOGY {");
  const std::size_t end = text.rfind("   }\n}\n");
  return text.substr(0, geometry) + text.substr(morphology, end - morphology) +
         text.substr(geometry, morphology - geometry) + text.substr(end);
}

class PlaneMorphologyModel : public PlaneModel {
protected:
  // The MORPHOLOGY of a model that validates without errors.
  IRmorph2d& morphology(const std::string& text) { return *validPlane(text).morph_ptr; }

  // The MORPHOLOGY of a parsed model and what validating the model finds.
  IRmorph2d& parsedMorphology(const std::string& text, Findings& found) {
    IRmorph2d& block = *parsed(text).morph_ptr;
    found = validated(root_);
    return block;
  }
};

}  // namespace KORVparse::test
