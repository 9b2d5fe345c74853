// korv_schema_reference <folder> <example folder>: writes <folder>/doc_KORVHPC.html, the reference
// page of the 2D model's command file (SchemaReference.h).
#include "SchemaReference.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: korv_schema_reference <folder> <example folder>" << std::endl;
    return 1;
  }
  const std::string path = (std::filesystem::path(argv[1]) / "doc_KORVHPC.html").string();
  try {
    std::ofstream out(path, std::ios::trunc);
    setup::writeSchemaReference(out, argv[2]);
    out.close();
    if (!out) throw std::runtime_error("The reference page '" + path + "' cannot be written.");
  } catch (const std::exception& e) {
    std::cerr << "Error: " << e.what() << std::endl;
    return 1;
  }
  std::cout << path << std::endl;
  return 0;
}
