// The minimum water depth of a plane against the depths that its initial state and its
// boundaries give, at validation: a minimum above all of them (5 written for 5 cm) keeps every
// cell dry, and no water enters; in a plane fed through a coupling, a minimum deeper than any
// river's. A boundary on the string of a structure, which the structure overrides.
#include "KORVparse/plane/IRhydr2d.h"

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/InletFlow.h"
#include "KORVparse/plane/MeshStrings.h"
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <map>

namespace KORVparse {

void IRhydr2d::warnOfAMinimumDepthAboveEveryDepth() {
  const IRgeom2d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  if (param_ptr == nullptr || ic_ptr == nullptr || geometry == nullptr || src_ptr != nullptr) return;
  const std::string initial = KORVtools::toLowerCase(ic_ptr->type_);
  if (initial != "dry" && initial != "index_table") return;  // a continued run starts from its file
  DeepestDepth deepest;
  if (initial == "index_table") {
    const MeshFile* mesh = geometry->mesh();
    // A level's deepest depth lies over the lowest corner of its index's cells: one pass over the
    // mesh, not one per index.
    const std::map<int, MeshFile::MaterialBed> beds =
        !ic_ptr->wse_.empty() && mesh != nullptr ? mesh->materialBeds() : std::map<int, MeshFile::MaterialBed>{};
    for (std::size_t i = 0; i < ic_ptr->index_.size(); ++i) {
      if (ic_ptr->wse_.empty()) {
        if (i < ic_ptr->h_.size())
          deepest.take(ic_ptr->h_[i], "the INITIAL h of the index " + std::to_string(ic_ptr->index_[i]));
        continue;
      }
      if (mesh == nullptr || i >= ic_ptr->wse_.size()) return;
      const auto bed = beds.find(ic_ptr->index_[i]);
      if (bed != beds.end())
        deepest.take(ic_ptr->wse_[i] - bed->second.lowest,
                     "the INITIAL wse of the index " + std::to_string(ic_ptr->index_[i]));
    }
  }
  std::string coupled;  // the first coupled boundary, whose partner's depths are not known here
  for (const IRbndr2d* boundary : bndr_ptrV) {
    if (boundary->type_.rfind("coupling_", 0) == 0) {
      if (coupled.empty()) coupled = boundary->described();
      continue;
    }
    if (boundary->type_ == "hydrograph") {
      const std::optional<InletFlow> flow = peakInletFlow(*boundary);
      if (!flow) return;
      deepest.take(flow->depth, "the normal depth of the " + boundary->described() + " at its peak of " +
                                    KORVtools::toString(flow->discharge) + " m3/s");
    } else if (boundary->type_ == "zhydrograph" && !boundary->series_.empty()) {
      const std::optional<double> bed = geometry->lowestBedAlong(boundary->string_name_);
      if (!bed) return;
      for (const std::vector<double>& row : boundary->series_)
        deepest.take(row.back() - *bed, "the water level of the " + boundary->described() + " over its string's bed");
    }
  }
  const double minimum = param_ptr->minimum_water_depth_;
  if (!coupled.empty()) {
    if (const auto warning = minimumDepthOfACoupledRegion(minimum, deepest, coupled, "a cell")) addWarning(*warning);
    return;
  }
  if (deepest.source.empty() || !(minimum > deepest.depth)) return;
  addWarning(minimumDepthAboveEveryDepthText(minimum, deepest.source, deepest.depth, "a cell"));
}

int IRhydr2d::refuseABoundaryOnAStructure() {
  const IRgeom2d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  const auto carried = [this](const std::string& string) {
    for (const IRbndr2d* boundary : bndr_ptrV)
      if (boundary->string_name_ == string) return true;
    for (const IRinnerboundary2d* structure : innerbndr_ptrV)
      if (structure->string_name1_ == string || structure->string_name2_ == string) return true;
    return false;
  };
  // The strings along the mesh's rim that no boundary or structure takes: walls.
  std::vector<std::string> walls;
  const MeshFile* mesh = geometry != nullptr && geometry->type_ == "2dm" ? geometry->mesh() : nullptr;
  if (mesh != nullptr)
    for (const IRstringdef2d* string : geometry->stringdef_ptrV)
      if (!carried(string->name_) && mesh->stringNodes(string->name_) &&
          !nodeStringInsideTheMesh(*mesh, string->name_, "", "") &&
          std::find(walls.begin(), walls.end(), string->name_) == walls.end())
        walls.push_back(string->name_);
  int errors = 0;
  for (const IRbndr2d* boundary : bndr_ptrV) {
    if (boundary->type_ == "wall") continue;
    for (const IRinnerboundary2d* structure : innerbndr_ptrV) {
      const bool first = boundary->string_name_ == structure->string_name1_;
      if (!first && boundary->string_name_ != structure->string_name2_) continue;
      std::string remedy;
      if (walls.size() == 1)
        remedy = " The STRINGDEF '" + walls.front() +
                 "' along the rim of the mesh carries no BOUNDARY and no INNER_BOUNDARY, so its side of the mesh is "
                 "a wall: is string_name = " + walls.front() + " meant?";
      else if (walls.size() > 1)
        remedy = " The STRINGDEFs along the rim of the mesh without a BOUNDARY or INNER_BOUNDARY, walls, are " +
                 quotedList(walls) + ": is one of them meant?";
      addError("The " + boundary->described() + " lies on the string '" + boundary->string_name_ + "', the " +
               (first ? "first" : "second") + " string of the " + structure->described() +
               ": the structure takes the sides of its strings each step, so that the boundary would let nothing "
               "pass there." + remedy);
      ++errors;
    }
  }
  return errors;
}

}  // namespace KORVparse
