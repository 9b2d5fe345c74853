// What every content is: a content that stands for a model component is described by the
// component's help text (a kernel plan by its kernel's), a temporary content by the text of
// this table. The mesh contents bring their own rows.
#include "SetupTables.h"

#include "catalogue/Catalogue.h"

namespace setup {

namespace {

// Keyed by content id and built once, on the first call. Gaps in the numbering are contents
// described elsewhere: 103 is missing between 102 and 104 because it stands for the map
// EdgesAll_CellsAll and takes that map's help text. A content that starts to stand for a component
// should lose its row here, or this text keeps hiding the help text.
const std::map<std::int32_t, std::string>& temporaryDescriptions() {
  static const std::map<std::int32_t, std::string> texts = {
      {9, "hydraulic state (H, qx, qy) of every cell read from the results file of an earlier run"},
      {47, "fixed-bed cells: cell index and the region of its fixed-bed elevation (-2: from the soil)"},
      {48, "names of the cell regions on which a fixed-bed elevation is defined"},
      {49, "regions of every cell that lies in one or two regions: cell, count, first and second region"},
      {50, "source cells: cell, source index and source type"},
      {51, "cells with a hydraulic source"},
      {56, "cells with a morphological source"},
      {62, "cells with a suspended-load source"},
      {67, "cells with a turbulence source"},
      {72, "cells with a tracer source"},
      {77, "mass-movement cells: cell and region"},
      {85, "distance between the centroids of the two cells of every edge and its unit vector"},
      {88, "topological class of every edge: 0 interior, 1 domain boundary"},
      {89, "hydraulic class of every edge with boundary index, orientation and linked inflow type"},
      {90, "morphological class of every edge with boundary index and orientation"},
      {91, "suspended-load class of every edge with boundary index and orientation"},
      {92, "turbulence class of every edge with boundary index and orientation"},
      {93, "tracer class of every edge with boundary index and orientation"},
      {94, "Lagrangian class of every edge with boundary index and orientation"},
      {95, "numbers of hydraulic interior, wall and boundary-condition edges"},
      {96, "numbers of morphological interior, wall and boundary-condition edges"},
      {97, "numbers of temperature interior, wall and boundary-condition edges"},
      {98, "numbers of scalar interior and wall edges"},
      {99, "numbers of suspended-load interior, wall and boundary-condition edges"},
      {100, "numbers of turbulence interior, wall and boundary-condition edges"},
      {101, "numbers of tracer interior, wall and boundary-condition edges"},
      {102, "numbers of Lagrangian interior, wall and boundary-condition edges"},
      {104, "temperature class of every edge with boundary index and orientation"},
      {166, "names of the cell regions"},
      {168, "names of the series files"},
      {172, "block of every boundary definition in the command file"},
      {173, "boundary definitions: type, node string, downstream node string, linked inflow type"},
      {174, "values of every boundary definition"},
      {175, "block of every source definition in the command file"},
      {176, "source definitions: type and region"},
      {177, "values of every source definition"},
      {182, "interpolations of the boundary values"},
      {188, "interpolations of the source values"},
      {193, "modifications of the boundary values"},
      {198, "modifications of the source values"},
      {203, "grain fractions of every mixture"},
      {204, "names of the mixtures"},
      {205, "names of the soils"},
      {206, "number of layers of every soil"},
      {207, "elevations of the layers of every soil"},
      {208, "fixed-bed elevation of every soil"},
      {209, "mixtures of the layers of every soil"},
      {210, "soil of every cell"},
      {271, "diameters of the grain classes as given in the command file"},
      {285, "cells with a temperature source"},
      {344, "unused content: no kernel has this execution plan"},
  };
  return texts;
}

// Adds one text per row of a component table, found by going from the component to its help text
// and storing it under the content id. ID ties the two tables together, so pairing the contents of
// one component kind with the help of another does not compile.
template <typename ID>
void describeComponents(std::map<std::int32_t, std::string>& descriptions, const std::map<ID, std::int32_t>& contents,
                        const model::DescriptionTable<ID>& help, const char* prefix) {
  // emplace keeps a text that is already there, so the first writer of a content id wins. The
  // lookup uses at, so each component with a content must have an entry in the help table of its
  // kind.
  for (const auto& [component, content] : contents) descriptions.emplace(content, prefix + help.at(component));
}

// Starts from the temporary texts and then adds the five component tables, which makes a temporary
// text take precedence over a component's text for the same id.
ContentCatalogue descriptionPart() {
  ContentCatalogue part;
  // This assignment replaces the whole map, so it has to come before the describeComponents calls;
  // placed after them it would discard their texts.
  part.descriptions = temporaryDescriptions();
  // The call builds the component tables if nothing has asked for them yet, so this part does not
  // depend on the component registration having run before it.
  const ComponentContentTables& components = componentContents();
  describeComponents(part.descriptions, components.data, model::DataDescription(), "");
  describeComponents(part.descriptions, components.maps, model::MapDescription(), "");
  describeComponents(part.descriptions, components.sets, model::SetDescription(), "");
  describeComponents(part.descriptions, components.parameters, model::ParameterDescription(), "");
  // Only kernels get a prefix, because their content is the execution plan and not the kernel
  // itself: a help text "X" is stored as "execution plan: X".
  describeComponents(part.descriptions, components.kernels, model::KernelDescription(), "execution plan: ");
  return part;
}

// Everything in this file has internal linkage, so no other file can refer to it. When linked from
// a static library, the object file must be pulled in explicitly, or the descriptions are never
// registered.
const ContentRegistration registration("content descriptions", descriptionPart);

}  // namespace

}  // namespace setup
