// The type codes of the hydraulic boundaries, as the setup writes them into `HydBType`[0]: a
// category (100 external, 200 internal, 300 linked) plus twice the position of the type's
// keyword. Of a linked pair the side where the water leaves the domain has the odd code. Any
// other code acts as a one-sided wall.
#pragma once

namespace kernels {

enum class HydBoundaryType : int {
  UniformIn = 100,                  // "uniform_in"
  FroudeIn = 102,                   // "froude_in"
  UniformOut = 104,                 // "uniform_out"
  WeirOutConstant = 106,            // "weir_out_constant"
  WeirOutDynamic = 108,             // "weir_out_dynamic"
  HqRelationOut = 110,              // "hqrelation_out"
  ZeroGradientOut = 112,            // "zero_gradient_out"
  ZHydrograph = 114,                // "zhydrograph"
  ZqHydrograph = 116,               // "zqhydrograph"
  HqRelationInternal = 218,         // "hqrelation_internal"
  DynamicWallInternal = 220,        // "dynamic_wall_internal"
  WallInternal = 222,               // "wall_internal"
  ZqHydrographInternal = 224,       // "zqhydrograph_internal"
  WeirLinkedConstantIn = 326,       // "weir_linked_constant"
  WeirLinkedConstantOut = 327,
  WeirLinkedDynamicIn = 328,        // "weir_linked_dynamic"
  WeirLinkedDynamicOut = 329,
  HqRelationLinkedIn = 330,         // "hqrelation_linked"
  HqRelationLinkedOut = 331,
  TwoWayHqRelationLinkedIn = 332,   // "2way_hqrelation_linked"
  TwoWayHqRelationLinkedOut = 333,
  ZHydrographLinkedIn = 334,        // "zhydrograph_linked"
  ZHydrographLinkedOut = 335,
};

}  // namespace kernels
