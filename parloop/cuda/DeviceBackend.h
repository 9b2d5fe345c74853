// The CUDA device backend of the parallel-loop runtime (library korv_parloop_cuda, built
// where nvcc is found).
//
// A program chooses it with setBackend(Backend::Device) before parloop::init, which calls
// startDevice: device 0 is selected, or init fails with " -> no CUDA device available: " and
// the CUDA error. Every translation unit compiled by nvcc that includes parloop.h registers
// startDevice with the runtime (DeviceLoop.cuh), and its loops then run on the device. The
// backend is a LoopDevice (LoopDevice.h) and owns the device memory: one copy per data array
// (Dat::deviceData, moved by the coherence states of Device.h), the maps' tables and the
// device plans' element orders (uploaded on first use: neither changes after its
// declaration), the declared constants (uploaded once; every launch carries their addresses,
// LaunchConstants.h), and the scratch memory of one loop call. parloop::exit releases all of it.
//
// Failed CUDA calls throw KorvException after printing what was being done and the CUDA
// error text.
#pragma once

#include "parloop/LoopDevice.h"

#include <cstddef>
#include <string>

namespace parloop::cuda {

// Selects device 0 and returns the backend; fails when no device can be used.
DeviceMirror& startDevice();

// Device copy of a declared constant table; null when no table of that name was declared.
const void* deviceConstant(const std::string& name);

}  // namespace parloop::cuda
