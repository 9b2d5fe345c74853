// parloop: the parallel-loop runtime of the 2D high-performance model.
//
// Kernels of the model run as parallel loops over the sets of an unstructured mesh (nodes,
// cells, edges). This header offers everything a program or a kernel needs:
// - Runtime.h: init / exit, the backend (sequential, OpenMP or device) and thread count,
//   declarations of sets, maps, data arrays and constants, the diagnostic tables;
// - Declarations.h: Set, Map and Dat (array-of-structures data: element n at n x dim);
// - Access.h, Arg.h: the Access modes and the loop argument descriptors argDat, argOptDat, argGbl;
// - ParLoop.h: parLoop(name, set, kernel, args...), which hands the kernel body plain
//   pointers per element, with execution plans (Plan.h) for loops through maps;
// - Timing.h: kernel records (calls, time, transfer estimates) and the timing table;
// - Device.h: the seam where a device backend keeps host and device copies coherent;
// - LoopDevice.h: a device that runs loops and the launch shape of a device loop;
// - LaunchConstants.h: declared constant tables that bodies read in place, their addresses
//   carried by every launch;
// - EmulatedDevice.h: the emulated device (host buffers as device copies) that runs every
//   loop with the CUDA device's launches, for device runs and their tests without a GPU;
// - TeamChunks.h: runChunks, host work of other parts of the system on the loops' team;
// - HostDevice.h: PARLOOP_HOST_DEVICE, which makes a kernel body callable on a CUDA device
//   (the Device backend of korv_parloop_cuda, for loops compiled by nvcc).
//
// A kernel body is a function template on its real type, written once and instantiated
// for double and float:
//
//   template <typename Real>
//   PARLOOP_HOST_DEVICE inline void scale(const Real* factor, Real* value) { value[0] *= factor[0]; }
//   parloop::parLoop("Scale", cells, parloop::body<scale<double>>,
//                    parloop::argGbl(&factor, 1, parloop::Access::Read),
//                    parloop::argDat(values, parloop::Access::ReadWrite));
//
// An access mode that does not fit its kernel parameter (Access::Read on a pointer to
// non-const, any other mode on a pointer to const) does not compile. Failures found when the
// loop runs (bad declarations, arguments that do not fit the loop or the kernel) throw
// KorvException with the reason.
#pragma once

#include "parloop/Access.h"
#include "parloop/Arg.h"
#include "parloop/Declarations.h"
#include "parloop/Device.h"
#include "parloop/EmulatedDevice.h"
#include "parloop/HostDevice.h"
#include "parloop/LaunchConstants.h"
#include "parloop/LoopDevice.h"
#include "parloop/ParLoop.h"
#include "parloop/Plan.h"
#include "parloop/Runtime.h"
#include "parloop/TeamChunks.h"
#include "parloop/Timing.h"
