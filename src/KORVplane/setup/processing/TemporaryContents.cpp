// The data layout (name, values per item, type) of the contents that belong to no model
// component: they only feed their children and are never written. Content 263 (the mean grain
// diameters) belongs to a component and keeps this layout. The mesh contents bring their own
// rows.
#include "ContentCatalogue.h"

namespace setup {

namespace {

// Builds the layout table only; no content is allocated or filled here. An entry is found by its
// content number, so that number has to agree with the one under which the content is computed.
ContentCatalogue temporaryPart() {
  using R = model::EntityProps;
  ContentCatalogue part;
  // The middle number is the count of values in one item, not in the whole content. src_data
  // declares 120 doubles and has one item per source, so three sources take 360 values. src_info
  // declares 2 integers, the type id and the region index that sourceInfo writes; storing a
  // further value per source there means raising the count here as well.
  part.temporaryProperties = {
      {9, R{"hyd_restart_state", 3, KR_DOUBLE}},
      {47, R{"cells_fixbed_info", 2, KR_INTEGER}},
      {48, R{"cellsfix_region_names", 1, KR_STRING}},
      {49, R{"clregion_info", 4, KR_INTEGER}},
      {50, R{"cells_source_info", 3, KR_INTEGER}},
      {51, R{"cells_hyd_sources", 1, KR_INTEGER}},
      {56, R{"cells_mor_sources", 1, KR_INTEGER}},
      {62, R{"cells_sus_sources", 1, KR_INTEGER}},
      {67, R{"cells_trb_sources", 1, KR_INTEGER}},
      {72, R{"cells_trc_sources", 1, KR_INTEGER}},
      {77, R{"cells_massmov_info", 2, KR_INTEGER}},
      {85, R{"edges_unit_dist_cent", 3, KR_DOUBLE}},
      {88, R{"edges_class_topo", 1, KR_INTEGER}},
      {89, R{"edges_class_hyd_bc", 4, KR_INTEGER}},
      {90, R{"edges_class_mor_bc", 3, KR_INTEGER}},
      {91, R{"edges_class_sus_bc", 3, KR_INTEGER}},
      {92, R{"edges_class_trb_bc", 3, KR_INTEGER}},
      {93, R{"edges_class_trc_bc", 3, KR_INTEGER}},
      {94, R{"edges_class_lag_bc", 3, KR_INTEGER}},
      {95, R{"edges_counter_hyd", 3, KR_INTEGER}},
      {96, R{"edges_counter_mor", 3, KR_INTEGER}},
      {97, R{"edges_counter_tmp", 3, KR_INTEGER}},
      {98, R{"edges_counter_scl", 3, KR_INTEGER}},
      {99, R{"edges_counter_sus", 3, KR_INTEGER}},
      {100, R{"edges_counter_trb", 3, KR_INTEGER}},
      {101, R{"edges_counter_trc", 3, KR_INTEGER}},
      {102, R{"edges_counter_lag", 3, KR_INTEGER}},
      {104, R{"edges_class_tmp_bc", 3, KR_INTEGER}},
      {166, R{"matid_region_names", 1, KR_STRING}},
      {168, R{"series_files", 1, KR_STRING}},
      {172, R{"bc_names", 1, KR_STRING}},
      {173, R{"bc_info", 4, KR_INTEGER}},
      {174, R{"bc_data", 120, KR_DOUBLE}},
      {175, R{"src_names", 1, KR_STRING}},
      {176, R{"src_info ", 2, KR_INTEGER}},
      {177, R{"src_data", 120, KR_DOUBLE}},
      {182, R{"edge_interpol_info", 5, KR_INTEGER}},
      {188, R{"cell_interpol_info", 4, KR_INTEGER}},
      {193, R{"edge_mod_info", 10, KR_INTEGER}},
      {198, R{"cell_mod_info", 9, KR_INTEGER}},
      {203, R{"mixture_fraction_info", 10, KR_DOUBLE}},
      {204, R{"mixture_names", 1, KR_STRING}},
      {205, R{"soil_names", 1, KR_STRING}},
      {206, R{"soil_layer_info", 1, KR_INTEGER}},
      {207, R{"soil_elevation_info", 2, KR_DOUBLE}},
      {208, R{"soil_fixedbedel", 1, KR_DOUBLE}},
      {209, R{"soil_mixture_info", 2, KR_INTEGER}},
      {210, R{"clsoil_info", 1, KR_INTEGER}},
      {263, R{"grain_mean_diameters", 10, KR_DOUBLE}},
      {285, R{"cells_tmp_sources", 1, KR_INTEGER}},
      {271, R{"grain_diameters", 1, KR_DOUBLE}},
  };
  // Only the layouts are set in this part. The functions that compute such contents are registered
  // elsewhere, as SrcData.cpp does for src_names, src_info and src_data.
  return part;
}

// The table reaches the catalogue through the construction of this object during static
// initialisation, so no other code has to call temporaryPart.
const ContentRegistration registration("temporary contents", temporaryPart);

}  // namespace

}  // namespace setup
