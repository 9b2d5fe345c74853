// What the shapefile outputs (OutputShape, OutputSedimentGrid) hand to shapelib: its standard
// file access without its own printing of errors, since each failure becomes an error of the
// output naming the file. Included by their sources only.
#pragma once

#include <shapefil.h>

#include <string>

namespace KorvPlane {

inline SAHooks silentShapelibHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = [](const char*) {};
  return hooks;
}

inline SHPHandle createShapeFile(const std::string& name, int type) {
  SAHooks hooks = silentShapelibHooks();
  return SHPCreateLL(name.c_str(), type, &hooks);
}

}  // namespace KorvPlane
