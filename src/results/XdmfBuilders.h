// The element builders from which both XDMF writers assemble their documents.
//
// An ElementBuilder is a copyable callable that appends one XML element (with its attributes,
// text and children) to the node it is given and returns the new element. Writers describe a
// document by storing builders and composing them; nothing touches a document until a writer
// runs the composed builder on a fresh document (createXdmfDocument, buildXdmfDocument) and saves
// it (saveXdmfDocument). Builders hold copies of their texts and numbers and share nothing.
//
// This unit fixes the XDMF 2.0 format of the system: element names, attributes and their order,
// and the number texts. HDF data items also state the stored element type (NumberType and
// Precision), since XDMF readers otherwise take every HDF dataset for 32-bit floats.
#pragma once

#include "h5io/DataType.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dataio {

using ElementBuilder = std::function<pugi::xml_node(pugi::xml_node)>;
using Dimensions = std::vector<std::uint64_t>;

// Centring of an attribute.
enum class Center { Node = 0, Cell = 1 };
// Element type of a topology.
enum class ElementType { Mixed = 0, Triangle = 1, Quadrilateral = 2, Polyvertex = 3 };

// "Node", "Cell"; std::invalid_argument for any other value.
std::string to_string(Center center);
// "Mixed", "Triangle", "Quadrilateral", "Polyvertex"; std::invalid_argument otherwise.
std::string to_string(ElementType type);

// A time as "%f" prints it: 3600 gives "3600.000000".
std::string timeText(double time);
// Values in decimal separated by single blanks; an empty list gives "".
std::string joinDimensions(const Dimensions& dimensions);

// Grid GridType="Collection" (a spatial collection: the parts of one model).
ElementBuilder spatialCollectionBuilder();
// Grid GridType="Collection" CollectionType="Temporal" [Name].
ElementBuilder temporalCollectionBuilder(const std::optional<std::string>& name = std::nullopt);
// Grid GridType="Uniform" Name="<name>@<time>", holding Time TimeType="Single" Value="<time>".
ElementBuilder uniformGridBuilder(double time, const std::optional<std::string>& name = std::nullopt);
// Topology TopologyType NumberOfElements.
ElementBuilder topologyBuilder(ElementType type, std::uint64_t elements);
// Topology Reference="XML" with the path as text.
ElementBuilder topologyReferenceBuilder(const std::string& path);
// Geometry without attributes.
ElementBuilder geometryBuilder();
// Geometry GeometryType="XYZ".
ElementBuilder geometryXYZBuilder();
// Geometry Reference="XML" with the path as text.
ElementBuilder geometryReferenceBuilder(const std::string& path);
// DataItem Format="HDF" Rank Dimensions NumberType Precision, with "<file>:<path>" as text.
ElementBuilder hdfDataItemBuilder(const std::string& file, const std::string& path,
                                  const Dimensions& dimensions, h5io::DataType type);
// DataItem ItemType="HyperSlab" Dimensions=<count>, holding the selection DataItem
// Dimensions="3 <n>" Format="XML" with "<start> <1 ...> <count>" as text.
ElementBuilder hyperSlabBuilder(const Dimensions& start, const Dimensions& count);
// DataItem ItemType="Function" Function Dimensions.
ElementBuilder functionDataItemBuilder(const std::string& expression, const Dimensions& dimensions);
// Attribute AttributeType="Scalar" Center Name.
ElementBuilder scalarAttributeBuilder(const std::string& name, Center center);
// Attribute AttributeType="Vector" Center Name.
ElementBuilder vectorAttributeBuilder(const std::string& name, Center center);
// Appends nothing and returns the node it is given.
ElementBuilder identityBuilder();

// Runs f on a node, then g on f's element; returns f's element (g's becomes its child).
ElementBuilder composeBuilders(ElementBuilder f, ElementBuilder g);
// f = composeBuilders(f, g): successive calls add successive children to f's element.
void appendChildBuilder(ElementBuilder& f, ElementBuilder g);

// The hyperslab item that selects column `column` of a rows x columns HDF dataset.
ElementBuilder columnItemBuilder(std::uint64_t rows, const std::string& file,
                                 const std::string& path, h5io::DataType type,
                                 std::uint64_t columns, std::uint64_t column);

// A document and the node document builders run on (its Domain element).
struct XmlDocument {
  std::unique_ptr<pugi::xml_document> document;
  pugi::xml_node buildNode;
};

// Xdmf Version="2.0" holding one Domain, the build node.
XmlDocument createXdmfDocument();
// Runs the builder on the build node and hands the document back.
XmlDocument buildXdmfDocument(XmlDocument document, const ElementBuilder& builder);
// pugixml's indented save: one tab per level, UTF-8.
void saveXdmfDocument(std::ostream& stream, const XmlDocument& document);

}  // namespace dataio
