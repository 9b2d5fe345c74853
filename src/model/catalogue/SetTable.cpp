// The 36 element sets: mesh sets, cell and edge subsets, input record sets, quad-tree lists
// and particles. Every set record is one integer, the shape of the set's element count.
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRow.h"

namespace model {

namespace {

// Holds the catalogue's set records in one constant array and serves them as two lookup tables
// keyed by SetID. Each row joins identifier, name, element count, data type and help text, so a
// set's record and its help text are edited together. SetProps() and SetDescription() each derive
// their own table from this array and share no other state. The catalogue test expects 36 rows
// with gapless identifiers from 0, unique names of exactly eight letters, size 1 and type
// KR_INTEGER, so adding a set means adding its SetID, its row here and raising that count.
const detail::CatalogueRow<SetID> rows[] = {
    {SetID::NodesAll, "NodesAll", 1, KR_INTEGER,
     "Set of all the domain nodes, i.e. of the mesh vertices."},
    {SetID::CellsAll, "CellsAll", 1, KR_INTEGER,
     "Set of all the computational cells of the domain."},
    {SetID::CellsFix, "CellsFix", 1, KR_INTEGER,
     "Set of all computational cells with fixed bed elevation defined (subset of CELLSALL)."},
    {SetID::ClHydSrc, "ClHydSrc", 1, KR_INTEGER,
     "Set of cells that are affected by hydraulic source terms (subset of CELLSALL)."},
    {SetID::EdgesAll, "EdgesAll", 1, KR_INTEGER,
     "Set of all the edges of the domain."},
    {SetID::EdgHydWL, "EdgHydWL", 1, KR_INTEGER,
     "Set of hydraulic boundary edges of type WALL (subset of EDGESALL)."},
    {SetID::EdgMorWL, "EdgMorWL", 1, KR_INTEGER,
     "Set of morphology boundary edges of type WALL (subset of EDGESALL)."},
    {SetID::EdgSclWL, "EdgSclWL", 1, KR_INTEGER,
     "Set of scalar boundary edges of type WALL (subset of EDGESALL)."},
    {SetID::EdgesSWE, "EdgesSWE", 1, KR_INTEGER,
     "Set of hydraulic internal edges where the Riemann Solver is applied (subset of EDGESALL)."},
    {SetID::EdgesSCL, "EdgesSCL", 1, KR_INTEGER,
     "Set of scalar internal edges where the solver for advection-diffusion equation is applied (subset of EDGESALL)."},
    {SetID::EdgesEXN, "EdgesEXN", 1, KR_INTEGER,
     "Set of morphology internal edges where the Riemann Solver for Exner-equation is applied (subset of EDGESALL)."},
    {SetID::EdgHydBC, "EdgHydBC", 1, KR_INTEGER,
     "Set of hydraulic boundary edges (subset of EDGESALL)."},
    {SetID::EdgMorBC, "EdgMorBC", 1, KR_INTEGER,
     "Set of morphology boundary edges (subset of EDGESALL)."},
    {SetID::EdgTmpBC, "EdgTmpBC", 1, KR_INTEGER,
     "Set of temperature boundary edges (subset of EDGESALL)."},
    {SetID::EdgSusBC, "EdgSusBC", 1, KR_INTEGER,
     "Set of suspended load boundary edges (subset of EDGESALL)."},
    {SetID::EdgTrbBC, "EdgTrbBC", 1, KR_INTEGER,
     "Set of turbulence boundary edges (subset of EDGESALL)."},
    {SetID::EdgTrcBC, "EdgTrcBC", 1, KR_INTEGER,
     "Set of tracer boundary edges (subset of EDGESALL)."},
    {SetID::EdgLagBC, "EdgLagBC", 1, KR_INTEGER,
     "Set of lagrangian boundary edges (subset of EDGESALL)."},
    {SetID::NodeStrg, "NodeStrg", 1, KR_INTEGER,
     "Set of nodeStrings where boundary conditions (or special output) are defined."},
    {SetID::MatIDRgn, "MatIDRgn", 1, KR_INTEGER,
     "Set of regions, composed by a collection of computational cells (indicated by MATids)."},
    {SetID::EdgeData, "EdgeData", 1, KR_INTEGER,
     "Set of the data containing information and parameters of the edge based boundary conditions."},
    {SetID::CellData, "CellData", 1, KR_INTEGER,
     "Set of the data containing information and parameters of the cell based sources."},
    {SetID::InSeries, "InSeries", 1, KR_INTEGER,
     "Set of the time or value series provided by the user as separate text files."},
    {SetID::EdInterp, "EdInterp", 1, KR_INTEGER,
     "Set of the interpolations required to calculate the interpolated values for the different BCs."},
    {SetID::ClInterp, "ClInterp", 1, KR_INTEGER,
     "Set of the interpolations required to calculate the interpolated values for the different SRCs."},
    {SetID::EdModDat, "EdModDat", 1, KR_INTEGER,
     "Set of edge based data modifications that are evaluated before the boundary data can be used as such."},
    {SetID::ClModDat, "ClModDat", 1, KR_INTEGER,
     "Set of cell based data modifications that are evaluated before the source data can be used as such."},
    {SetID::ClMorSrc, "ClMorSrc", 1, KR_INTEGER,
     "Set of cells that are affected by morphological source terms (subset of CELLSALL)."},
    {SetID::ClMassMv, "ClMassMv", 1, KR_INTEGER,
     "Set of cells that are affected by mass movement (subset of CELLSALL)."},
    {SetID::ClTmpSrc, "ClTmpSrc", 1, KR_INTEGER,
     "Set of cells that are affected by temperature source terms (subset of CELLSALL)."},
    {SetID::ClSusSrc, "ClSusSrc", 1, KR_INTEGER,
     "Set of cells that are affected by suspended load source terms (subset of CELLSALL)."},
    {SetID::ClTrbSrc, "ClTrbSrc", 1, KR_INTEGER,
     "Set of cells that are affected by turbulence source terms (subset of CELLSALL)."},
    {SetID::ClTrcSrc, "ClTrcSrc", 1, KR_INTEGER,
     "Set of cells that are affected by tracer source terms (subset of CELLSALL)."},
    {SetID::QTreeLst, "QTreeLst", 1, KR_INTEGER,
     "Set of quad-tree leaf nodes."},
    {SetID::QTreeCls, "QTreeCls", 1, KR_INTEGER,
     "Set of quad-tree indexed cells."},
    {SetID::Particle, "Particle", 1, KR_INTEGER,
     "Set of particles for testing."},
};

}  // namespace

// Gives the property side of the rows: name, size and type under the identifier. The size is that
// of the record itself, one integer, and not the number of elements in a mesh; that number is
// given to a set entity at run time through setSize(), as with 12 nodes in the entity tests. The
// name matters beyond display, because it becomes the first part of entity paths such as
// "CellsAll/set".
const PropsTable<SetID>& SetProps() {
  // A function-local static is built on the first call and kept until the program ends, so the
  // returned reference stays valid and later calls skip the conversion. Its initialisation is also
  // thread-safe by the language rules.
  static const PropsTable<SetID> table = detail::propsOf(rows);
  return table;
}

// Gives the help-text side of the same rows. Both tables come from one array, so they cover the
// same identifiers, which the catalogue test relies on when it looks up a help text for each
// property record. A row with an empty help text would fail that test.
const DescriptionTable<SetID>& SetDescription() {
  // Built separately from the property table, on the first call to this function; neither accessor
  // has to be called before the other.
  static const DescriptionTable<SetID> table = detail::descriptionsOf(rows);
  return table;
}

}  // namespace model
