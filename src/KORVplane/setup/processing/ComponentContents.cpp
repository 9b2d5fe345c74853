// Which content stands for which model component: one table per component kind (data, maps,
// sets, parameters, kernels). A kernel's content is its execution plan; KernelPlanContents
// (SetupTables.h) is the same table read from the kernel side. The mesh contents (0 to 5)
// bring their own rows (src/setup/mesh/MeshContents.cpp).
//
// Components that the simulation computes itself (derived data and parameters) and the maps
// that no kernel reaches (a source cell's region) have no content.
#include "SetupTables.h"

namespace setup {

using D = model::DataID;
using M = model::MapID;
using S = model::SetID;
using P = model::ParameterID;
using K = model::KernelID;

// Builds the tables on the first call and hands out the same object by const reference afterwards,
// so callers may keep the reference for the rest of the program. The function-local static lets
// code in other source files call this during static initialisation, whatever order those files
// are initialised in. C++ also makes concurrent first calls wait until the one build is done.
const ComponentContentTables& componentContents() {
  // The lambda runs once, inside the initialisation of the outer constant. Inside it, tables is a
  // separate object that can still be changed; it becomes the constant when it is returned.
  static const ComponentContentTables tables = [] {
  ComponentContentTables tables;
  // Each number is a content id, and other files repeat some of them as literals. 178 and 180, for
  // example, are the keys of sizeRows in ConstantValues.cpp, so renumbering a set here means
  // changing its process function table as well. The tables are std::map, so a component listed
  // twice would silently keep its first row.
  tables.sets = {
      {S::CellsAll, 6},   {S::CellsFix, 43},  {S::ClHydSrc, 52},  {S::EdgesAll, 81},  {S::EdgHydWL, 108},
      {S::EdgMorWL, 119}, {S::EdgSclWL, 129}, {S::EdgesSWE, 105}, {S::EdgesSCL, 126}, {S::EdgesEXN, 116},
      {S::EdgHydBC, 111}, {S::EdgMorBC, 121}, {S::EdgTmpBC, 147}, {S::EdgSusBC, 132}, {S::EdgTrbBC, 137},
      {S::EdgTrcBC, 142}, {S::EdgLagBC, 152}, {S::NodeStrg, 158}, {S::MatIDRgn, 165}, {S::EdgeData, 178},
      {S::CellData, 180}, {S::InSeries, 169}, {S::EdInterp, 183}, {S::ClInterp, 189}, {S::EdModDat, 194},
      {S::ClModDat, 199}, {S::ClMorSrc, 57},  {S::ClMassMv, 78},  {S::ClTmpSrc, 286}, {S::ClSusSrc, 63},
      {S::ClTrbSrc, 68},  {S::ClTrcSrc, 73},  {S::QTreeLst, 307}, {S::QTreeCls, 308}, {S::Particle, 315},
  };
  // The rows may stand in any order, since the map sorts them by component: 157 comes before 156
  // here without effect. What matters is that each pair is right, as a swapped number would still
  // compile and would attach the wrong content to the map.
  tables.maps = {
      {M::CellsAll_EdgesAll, 7},   {M::CellsAll_NbrCells, 11},  {M::CellsFix_CellsAll, 44},
      {M::CellsFix_EdgesAll, 45},  {M::ClHydSrc_CellsAll, 54},  {M::ClHydSrc_CellData, 55},
      {M::EdgesAll_CellsAll, 103}, {M::EdgHydWL_EdgesAll, 109}, {M::EdgHydWL_CellsAll, 110},
      {M::EdgMorWL_EdgesAll, 120}, {M::EdgSclWL_EdgesAll, 130}, {M::EdgSclWL_CellsAll, 131},
      {M::EdgesSWE_EdgesAll, 106}, {M::EdgesSWE_CellsAll, 107}, {M::EdgHydBC_EdgesAll, 113},
      {M::EdgHydBC_CellsAll, 114}, {M::EdgHydBC_EdgeData, 115}, {M::EdgMorBC_EdgesAll, 123},
      {M::EdgMorBC_CellsAll, 124}, {M::EdgMorBC_EdgeData, 125}, {M::EdgSusBC_EdgesAll, 134},
      {M::EdgSusBC_CellsAll, 135}, {M::EdgSusBC_EdgeData, 136}, {M::EdgTrbBC_EdgesAll, 139},
      {M::EdgTrbBC_CellsAll, 140}, {M::EdgTrbBC_EdgeData, 141}, {M::EdgTrcBC_EdgesAll, 144},
      {M::EdgTrcBC_CellsAll, 145}, {M::EdgTrcBC_EdgeData, 146}, {M::EdgLagBC_EdgesAll, 154},
      {M::EdgLagBC_CellsAll, 155}, {M::EdgLagBC_EdgeData, 157}, {M::EdgLagBC_PartZero, 156},
      {M::EdgesEXN_EdgesAll, 117}, {M::EdgesEXN_CellsAll, 118}, {M::EdgTmpBC_EdgesAll, 149},
      {M::EdgTmpBC_CellsAll, 150}, {M::EdgTmpBC_EdgeData, 151}, {M::EdgesSCL_EdgesAll, 127},
      {M::EdgesSCL_CellsAll, 128}, {M::NodeStrg_EdgesAll, 162}, {M::NodeStrg_CellsAll, 164},
      {M::EdInterp_InSeries, 185}, {M::EdInterp_NodeStrg, 186}, {M::EdInterp_EdgeData, 187},
      {M::ClInterp_InSeries, 191}, {M::ClInterp_CellData, 192}, {M::EdModDat_NodeStrg, 196},
      {M::EdModDat_EdgeData, 197}, {M::ClModDat_MatIDRgn, 201}, {M::ClModDat_CellData, 202},
      {M::ClMorSrc_CellsAll, 59},  {M::ClMorSrc_CellsFix, 61},  {M::ClMorSrc_CellData, 60},
      {M::ClTmpSrc_CellsAll, 288}, {M::ClTmpSrc_CellData, 287}, {M::ClSusSrc_CellsAll, 65},
      {M::ClSusSrc_CellData, 66},  {M::ClTrbSrc_CellsAll, 70},  {M::ClTrbSrc_CellData, 71},
      {M::ClTrcSrc_CellsAll, 75},  {M::ClTrcSrc_CellData, 76},  {M::Particle_CellsAll, 324},
      {M::Particle_QTreeLst, 313}, {M::Particle_QTreeCls, 314}, {M::ClMassMv_CellsAll, 80},
  };
  // 179 and 181 must stay equal to the keys of valueRows in ConstantValues.cpp, which fills these
  // two value tables. Every component listed here is also looked up in the model's help texts by
  // ContentDescriptions.cpp, so a new row needs a help text too.
  tables.data = {
      {D::NormVect, 83},           {D::GeomLeng, 82},           {D::CharSize, 84},
      {D::UnitCent, 86},           {D::DistCent, 87},           {D::HydBType, 112},
      {D::MorBType, 122},          {D::TemBType, 148},          {D::SusBType, 133},
      {D::TrbBType, 138},          {D::TrcBType, 143},          {D::LagBType, 153},
      {D::HydState_CellsAll, 8},   {D::BottomEl, 10},           {D::SusState, 18},
      {D::TrbState, 19},           {D::ReyState, 20},           {D::TrcState, 21},
      {D::GeomArea_CellsAll, 15},  {D::EdgeSign_CellsAll, 12},  {D::Friction, 16},
      {D::FricSusp, 17},           {D::MSedSize, 24},           {D::GeomWght, 14},
      {D::NrTrueNb, 13},           {D::AcLThick, 25},           {D::GrFrAcL1, 28},
      {D::GrFrAcL2, 29},           {D::GrFrAcL3, 30},           {D::GrFrAcL4, 31},
      {D::GrFrSL01, 32},           {D::GrFrSL02, 33},           {D::GrFrSL03, 34},
      {D::GrFrSL04, 35},           {D::GrFrSL11, 36},           {D::GrFrSL12, 37},
      {D::GrFrSL13, 40},           {D::GrFrSL14, 41},           {D::SubLayEl, 26},
      {D::SubLayId, 27},           {D::TmpState, 22},           {D::VegState, 23},
      {D::Coordnts_CellsAll, 38},  {D::NdCoords, 39},           {D::FixBedSF, 79},
      {D::FixBedEl, 46},           {D::SinkType_ClHydSrc, 53},  {D::SinkType_ClMorSrc, 58},
      {D::SinkType_ClTmpSrc, 289}, {D::SinkType_ClSusSrc, 64},  {D::SinkType_ClTrbSrc, 69},
      {D::SinkType_ClTrcSrc, 74},  {D::GeomArea_MatIDRgn, 167}, {D::ListSize_NodeStrg, 160},
      {D::StrNames, 159},          {D::EdgeSign_NodeStrg, 163}, {D::TotalLen, 161},
      {D::NumValue_EdgeData, 179}, {D::NumValue_CellData, 181}, {D::NumValue_InSeries, 170},
      {D::ListSize_InSeries, 171}, {D::KeyPostn_EdInterp, 184}, {D::KeyPostn_ClInterp, 190},
      {D::ModfInfo_EdModDat, 195}, {D::ModfInfo_ClModDat, 200}, {D::ListIndex, 312},
      {D::CellList, 311},          {D::LagTest, 318},           {D::LagAge, 319},
      {D::LagIds, 320},            {D::LagPosi, 321},           {D::LagVelo, 322},
      {D::LagAttr, 323},
  };
  // These rows are fixed here; further parameters are added by the loop below, so this list alone
  // is not the full parameter table.
  tables.parameters = {
      {P::MeanGrainSize, 263},     {P::NGrains, 270},           {P::ActiveFractions, 274},
      {P::LeftGrainSize, 299},     {P::RightGrainSize, 300},    {P::TurbulParameters, 301},
      {P::SusloadClosures, 302},   {P::SusloadSediParams, 303}, {P::SusloadSetVParams, 304},
      {P::SusloadDepoParams, 305}, {P::SusloadSuspParams, 306}, {P::QtreeDefinition, 309},
      {P::QtreeDimensions, 310},   {P::LagParameters, 316},     {P::LagParticlePars, 317},
  };
  // emplace leaves an existing key alone, so a parameter listed above keeps its number even if a
  // row here names it again: MeanGrainSize would stay at 263.
  for (const ParameterContentRow& row : parameterContentRows()) tables.parameters.emplace(row.parameter, row.content);
  // Neither this call nor parameterContentRows may lead back to componentContents: the static is
  // still being initialised, and entering it again is undefined behaviour.
  tables.kernels = KernelPlanContents();
  return tables;
  }();
  return tables;
}

namespace {

ContentCatalogue componentPart() {
  ContentCatalogue part;
  // The source is const, so this copies the tables; later changes to the catalogue part do not
  // reach the shared object that componentContents returns.
  part.components = componentContents();
  return part;
}

// Passes the function to the registration while this source file's static objects are initialised;
// no other code here calls componentPart.
const ContentRegistration registration("component contents", componentPart);

}  // namespace

}  // namespace setup
