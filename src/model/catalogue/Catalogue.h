// The catalogue of the 2D high-performance model: what every entity is called, how many
// values it holds and of which type, and its help text.
//
// For each of the eight kinds there is a record table (`<Kind>Props`: name, size, type) and a
// description table (`<Kind>Description`: help text), both ordered maps keyed by the kind's
// identifier (Identifiers.h). Beside them: the flag lists that make an entity derived
// (computed by the simulation, never read from the model-definition file) or setup data
// (written by the setup for the mesh description, never loaded as an array), the three
// output lists, and `Aggregate2Kernels`, the kernels each aggregate stands for.
//
// The setup, simulation and results programs compile this same catalogue; it is the
// vocabulary of the model-definition and results files. Every table is exposed through a
// function returning a const reference to a function-local static, so it is built on first
// use (also when first used from another static initialiser) and read-only afterwards;
// lookups need no lock. The relation tables between kinds live in Relations.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "catalogue/Identifiers.h"

// Element type of an entity's values. There is no value 3; KR_MESH is used only by the setup
// program's contents, never in the catalogue.
enum DataType : std::int32_t {
  KR_NODATA = 0,
  KR_INTEGER = 1,
  KR_DOUBLE = 2,
  KR_STRING = 4,
  KR_MESH = 5,
};

namespace model {

// Catalogue record of one entity. `size` is the number of values per element (data,
// outputs), the number of values (parameters), the arity (maps), or the shape of the
// entity's stored record (sets: one integer; kernels: one execution row of three reals).
struct EntityProps {
  std::string name;
  std::int32_t size;
  DataType type;
};

// Name of a data type as the files and the simulation spell it: "int", "double", "string";
// the empty text for every other value (KR_NODATA, KR_MESH, 3, ...).
std::string dataTypeName(std::int32_t type);

// Number of slots of each parameter array (G_INT, G_REAL): the model's parameter dimension.
inline constexpr std::int32_t ParameterDimension = 247;

template <typename ID>
using PropsTable = std::map<ID, EntityProps>;
template <typename ID>
using DescriptionTable = std::map<ID, std::string>;

const PropsTable<AggregateID>& AggregateProps();
const DescriptionTable<AggregateID>& AggregateDescription();
const PropsTable<KernelID>& KernelProps();
const DescriptionTable<KernelID>& KernelDescription();
const PropsTable<SetID>& SetProps();
const DescriptionTable<SetID>& SetDescription();
const PropsTable<DataID>& DataProps();
const DescriptionTable<DataID>& DataDescription();
const PropsTable<MapID>& MapProps();
const DescriptionTable<MapID>& MapDescription();
const PropsTable<ParameterID>& ParameterProps();
const DescriptionTable<ParameterID>& ParameterDescription();
const PropsTable<VariableID>& VariableProps();            // empty: no variable is defined
const DescriptionTable<VariableID>& VariableDescription();  // empty
const PropsTable<OutputID>& OutputProps();
const DescriptionTable<OutputID>& OutputDescription();

// Flag lists; only membership counts, the stored order is kept as given.
const std::vector<DataID>& DerivedData();                // 54 data computed by the simulation
const std::vector<DataID>& SetupData();                  // Topology, Coordnts of the nodes, StrNames
const std::vector<ParameterID>& DerivedParameters();     // InvGravity, InvBedPorosity, SedRelDensity, YalinFactor
const std::vector<ParameterID>& SetupParameters();       // empty
const std::vector<VariableID>& DerivedVariables();       // empty
const std::vector<OutputID>& AutoOutputs();              // added by a model itself, never by name
const std::vector<OutputID>& GrainOutputs();             // one value (or two) per grain class
const std::vector<OutputID>& LagrangianOutputs();        // written by the particle export

// The kernels of every aggregate, in stored order; lists of different aggregates overlap.
const std::map<AggregateID, std::vector<KernelID>>& Aggregate2Kernels();

}  // namespace model
