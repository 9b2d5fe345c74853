/*
 * Expresses pieces of an XDMF document as functions that can be stored, joined and run later. The
 * builder functions prepare their texts when called and capture them by value; the lambdas they
 * return append the elements when run on a node. composeBuilders nests one piece in another, and
 * appendChildBuilder uses it to give an element several children in order. A finished builder is
 * run by buildXdmfDocument on the Domain of a document from createXdmfDocument. Running a builder
 * does not use it up, so it can serve again.
 */
#include "XdmfBuilders.h"

#include <cstdio>
#include <stdexcept>

namespace dataio {

namespace {

// The XDMF number type and precision of a stored element type.
void setNumberType(pugi::xml_node item, h5io::DataType type) {
  // A value outside the three cases falls through to the throw. This runs inside the lambda of
  // hdfDataItemBuilder, so the exception appears when the document is built, not when the item is
  // described.
  switch (type) {
    case h5io::DataType::Integer32:
      item.append_attribute("NumberType").set_value("Int");
      item.append_attribute("Precision").set_value("4");
      return;
    case h5io::DataType::Float32:
      item.append_attribute("NumberType").set_value("Float");
      item.append_attribute("Precision").set_value("4");
      return;
    case h5io::DataType::Float64:
      item.append_attribute("NumberType").set_value("Float");
      item.append_attribute("Precision").set_value("8");
      return;
  }
  throw std::invalid_argument("Unknown DataType in setNumberType");
}

// An element with a reference to another element of the document as its text.
ElementBuilder referenceBuilder(const char* element, const std::string& path) {
  // element is captured as a pointer while path is copied, so the element name has to outlive the
  // builder. The callers in this unit pass string literals, which do.
  return [element, path](pugi::xml_node node) {
    pugi::xml_node child = node.append_child(element);
    child.append_attribute("Reference").set_value("XML");
    child.text().set(path.c_str());
    return child;
  };
}

ElementBuilder attributeBuilder(const char* kind, const std::string& name, Center center) {
  // As in referenceBuilder, kind is kept as a pointer and needs static storage; the name is
  // copied.
  return [kind, name, center](pugi::xml_node node) {
    pugi::xml_node attribute = node.append_child("Attribute");
    attribute.append_attribute("AttributeType").set_value(kind);
    attribute.append_attribute("Center").set_value(to_string(center).c_str());
    attribute.append_attribute("Name").set_value(name.c_str());
    return attribute;
  };
}

}  // namespace

std::string to_string(Center center) {
  switch (center) {
    case Center::Node:
      return "Node";
    case Center::Cell:
      return "Cell";
  }
  throw std::invalid_argument("Unknown Center in to_string(const Center center)");
}

std::string to_string(ElementType type) {
  switch (type) {
    case ElementType::Mixed:
      return "Mixed";
    case ElementType::Triangle:
      return "Triangle";
    case ElementType::Quadrilateral:
      return "Quadrilateral";
    case ElementType::Polyvertex:
      return "Polyvertex";
  }
  throw std::invalid_argument("Unknown ElementType in to_string(const ElementType type)");
}

std::string timeText(double time) {
  // The first call only measures, and its result leaves out the terminating null that the second
  // call also writes. For 3600 it returns 11, so the text gets 12 characters and is cut back to
  // 11. Six decimals are kept, so times that differ by less than that can give the same text.
  const int length = std::snprintf(nullptr, 0, "%f", time);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%f", time);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string joinDimensions(const Dimensions& dimensions) {
  std::string text;
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(dimensions[i]);
  }
  return text;
}

ElementBuilder spatialCollectionBuilder() {
  return [](pugi::xml_node node) {
    pugi::xml_node grid = node.append_child("Grid");
    grid.append_attribute("GridType").set_value("Collection");
    return grid;
  };
}

ElementBuilder temporalCollectionBuilder(const std::optional<std::string>& name) {
  return [name](pugi::xml_node node) {
    pugi::xml_node grid = node.append_child("Grid");
    grid.append_attribute("GridType").set_value("Collection");
    grid.append_attribute("CollectionType").set_value("Temporal");
    if (name) grid.append_attribute("Name").set_value(name->c_str());
    return grid;
  };
}

ElementBuilder uniformGridBuilder(double time, const std::optional<std::string>& name) {
  // The text is made once and used for both the grid name and the Time value, so the two agree.
  // Without a name the grid is called by the time alone, as in "@3600.000000".
  const std::string text = timeText(time);
  const std::string gridName = name.value_or("") + "@" + text;
  return [text, gridName](pugi::xml_node node) {
    pugi::xml_node grid = node.append_child("Grid");
    grid.append_attribute("GridType").set_value("Uniform");
    grid.append_attribute("Name").set_value(gridName.c_str());
    // Time is added while the grid is created, so it stands ahead of the children that later
    // builders append.
    pugi::xml_node timeNode = grid.append_child("Time");
    timeNode.append_attribute("TimeType").set_value("Single");
    timeNode.append_attribute("Value").set_value(text.c_str());
    return grid;
  };
}

ElementBuilder topologyBuilder(ElementType type, std::uint64_t elements) {
  return [type, elements](pugi::xml_node node) {
    pugi::xml_node topology = node.append_child("Topology");
    topology.append_attribute("TopologyType").set_value(to_string(type).c_str());
    // The cast picks one set_value overload, whichever integer type std::uint64_t is on the
    // platform.
    topology.append_attribute("NumberOfElements").set_value(
        static_cast<unsigned long long>(elements));
    return topology;
  };
}

ElementBuilder topologyReferenceBuilder(const std::string& path) {
  return referenceBuilder("Topology", path);
}

ElementBuilder geometryBuilder() {
  return [](pugi::xml_node node) { return node.append_child("Geometry"); };
}

ElementBuilder geometryXYZBuilder() {
  return [](pugi::xml_node node) {
    pugi::xml_node geometry = node.append_child("Geometry");
    geometry.append_attribute("GeometryType").set_value("XYZ");
    return geometry;
  };
}

ElementBuilder geometryReferenceBuilder(const std::string& path) {
  return referenceBuilder("Geometry", path);
}

ElementBuilder hdfDataItemBuilder(const std::string& file, const std::string& path,
                                  const Dimensions& dimensions, h5io::DataType type) {
  const std::string text = file + ":" + path;
  return [text, dimensions, type](pugi::xml_node node) {
    pugi::xml_node item = node.append_child("DataItem");
    item.append_attribute("Format").set_value("HDF");
    // The rank follows from the number of dimensions: {500, 3} gives Rank 2 and Dimensions "500
    // 3".
    item.append_attribute("Rank").set_value(static_cast<unsigned long long>(dimensions.size()));
    item.append_attribute("Dimensions").set_value(joinDimensions(dimensions).c_str());
    setNumberType(item, type);
    item.text().set(text.c_str());
    return item;
  };
}

ElementBuilder hyperSlabBuilder(const Dimensions& start, const Dimensions& count) {
  // start and count need the same length, because the stride and the stated size of the selection
  // are taken from start alone. With start {0, 2} and count {500, 1} the selection reads "0 2 1 1
  // 500 1", its dimensions are "3 2", and the slab's own dimensions are "500 1".
  const Dimensions stride(start.size(), 1);
  const std::string selection =
      joinDimensions(start) + " " + joinDimensions(stride) + " " + joinDimensions(count);
  const std::string selectionDimensions = "3 " + std::to_string(start.size());
  const std::string countText = joinDimensions(count);
  return [selection, selectionDimensions, countText](pugi::xml_node node) {
    pugi::xml_node slab = node.append_child("DataItem");
    slab.append_attribute("ItemType").set_value("HyperSlab");
    slab.append_attribute("Dimensions").set_value(countText.c_str());
    pugi::xml_node item = slab.append_child("DataItem");
    item.append_attribute("Dimensions").set_value(selectionDimensions.c_str());
    item.append_attribute("Format").set_value("XML");
    item.text().set(selection.c_str());
    // Returns the outer item, not the selection, so that a builder composed onto it adds the data
    // source as the second child. A HyperSlab item expects the selection first and the source
    // after it.
    return slab;
  };
}

ElementBuilder functionDataItemBuilder(const std::string& expression, const Dimensions& dimensions) {
  const std::string dimensionsText = joinDimensions(dimensions);
  return [expression, dimensionsText](pugi::xml_node node) {
    pugi::xml_node item = node.append_child("DataItem");
    item.append_attribute("ItemType").set_value("Function");
    item.append_attribute("Function").set_value(expression.c_str());
    item.append_attribute("Dimensions").set_value(dimensionsText.c_str());
    return item;
  };
}

ElementBuilder scalarAttributeBuilder(const std::string& name, Center center) {
  return attributeBuilder("Scalar", name, center);
}

ElementBuilder vectorAttributeBuilder(const std::string& name, Center center) {
  return attributeBuilder("Vector", name, center);
}

ElementBuilder identityBuilder() {
  return [](pugi::xml_node node) { return node; };
}

ElementBuilder composeBuilders(ElementBuilder f, ElementBuilder g) {
  return [f = std::move(f), g = std::move(g)](pugi::xml_node node) {
    // f has to run first, since g works on the element it creates. The result of g is dropped,
    // which keeps f's element as the place where further compositions attach.
    pugi::xml_node element = f(node);
    g(element);
    return element;
  };
}

void appendChildBuilder(ElementBuilder& f, ElementBuilder g) {
  // Each call wraps the previous builder once more. After adding a and then b, running f creates
  // its element, then a, then b; the depth of nested calls grows by one per child.
  f = composeBuilders(std::move(f), std::move(g));
}

ElementBuilder columnItemBuilder(std::uint64_t rows, const std::string& file,
                                 const std::string& path, h5io::DataType type,
                                 std::uint64_t columns, std::uint64_t column) {
  // The hyperslab covers every row of a single column, while the HDF item inside it states the
  // full size of the dataset. column is not checked against columns here, so the caller has to
  // keep it below.
  return composeBuilders(hyperSlabBuilder({0, column}, {rows, 1}),
                         hdfDataItemBuilder(file, path, {rows, columns}, type));
}

XmlDocument createXdmfDocument() {
  // The document is held through a pointer because buildNode is only a handle into its tree.
  // Moving the struct moves the pointer and leaves the tree in place, so the handle stays valid.
  XmlDocument result{std::make_unique<pugi::xml_document>(), {}};
  pugi::xml_node root = result.document->append_child("Xdmf");
  root.append_attribute("Version").set_value("2.0");
  result.buildNode = root.append_child("Domain");
  return result;
}

XmlDocument buildXdmfDocument(XmlDocument document, const ElementBuilder& builder) {
  // The document comes in by value and owns its tree through a unique_ptr, so callers hand it over
  // and continue with the returned one.
  builder(document.buildNode);
  return document;
}

void saveXdmfDocument(std::ostream& stream, const XmlDocument& document) {
  document.document->save(stream, "\t", pugi::format_default, pugi::encoding_auto);
}

}  // namespace dataio
