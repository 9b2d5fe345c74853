// h5io: the thin layer through which every version-4 program touches an HDF5 file.
//
// The setup program writes the model-definition file through it, the simulation programs read
// that file and write the results file, the results and multi-domain programs read results back.
// It adds three things to the HDF5 C library:
//   1. Silence: no library diagnostic is printed while an h5io operation runs (QuietErrors).
//   2. One exception per failed action (Exceptions.h), whose message names the action, the
//      path and the file; the library's own error text is dropped.
//   3. A small typed model of the stored data: two-dimensional tables of 32-bit integers, 32-bit
//      floats or 64-bit floats (Dataset.h, DataType.h, ArrayBuffer.h), strings (Strings.h) and
//      one-value double attributes (Attributes.h). Tables written checksummed carry a digest of
//      their bytes and of each of their double attributes (an output's time), and every read
//      checks the stored type and the digest, so that damage on the disk is refused naming the
//      dataset (DamagedData) rather than read as other numbers or under another time.
//   4. The check that a whole file reads before another library reads it (Structure.h).
// Handles (File, Dataset, DatasetHandle) share their library objects and release them when the
// last copy goes. The layer holds no global state; it is used from one thread at a time, since
// the library's error printing is process-wide.
#pragma once

#include "h5io/ArrayBuffer.h"
#include "h5io/Attributes.h"
#include "h5io/DataType.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"
#include "h5io/Strings.h"
#include "h5io/Structure.h"
