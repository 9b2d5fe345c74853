// The CUDA device backend of the parallel-loop runtime (library korv_parloop_cuda, built
// where nvcc is found).
//
// A program chooses it with setBackend(Backend::Device) before parloop::init, which calls
// startDevice: device 0 is selected, or init fails with " -> no CUDA device available: " and
// the CUDA error. Every translation unit compiled by nvcc that includes parloop.h registers
// startDevice with the runtime (DeviceLoop.cuh), and its loops then run on the device. The
// backend owns the device memory: one copy per data array (Dat::deviceData, moved by the
// coherence states of Device.h), the maps' tables and the device plans' element orders
// (uploaded on first use: neither changes after its declaration), the declared constants,
// and the scratch memory of one loop call (staged globals, reduction partials, the pointer
// slots of vector arguments). parloop::exit releases all of it.
//
// Failed CUDA calls throw KorvException after printing what was being done and the CUDA
// error text.
#pragma once

#include "parloop/Device.h"
#include "parloop/Plan.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace parloop::cuda {

// Threads per block of every device loop (a power of two: block reductions halve it).
constexpr int threadsPerBlock = 128;
// Blocks of a direct loop, whatever the set size: each thread strides over the set.
constexpr int directBlocks = 200;
// Shared memory that the reductions of one device loop may use per block.
constexpr std::size_t sharedBytesLimit = 48 * 1024;

// Selects device 0 and returns the backend's mirror; fails when no device can be used.
DeviceMirror& startDevice();

// Device copy of a map's table (element by element, as on the host).
const int* deviceTable(const Map& map);
// Device copy of a device plan's element order (Plan::blockOrder of a plan of one-element blocks).
const int* deviceOrder(const Plan& plan);
// Device copy of a declared constant table; null when no table of that name was declared.
const void* deviceConstant(const std::string& name);

// Scratch memory of one loop call: every area stays valid until the next beginLoop.
void beginLoop();
void* loopMemory(std::size_t bytes);

void copyToDevice(void* device, const void* host, std::size_t bytes);
void copyToHost(void* host, const void* device, std::size_t bytes);

// After a kernel launch: fails, naming the loop, when the device refused the launch.
void checkLaunch(std::string_view loop);
// Waits for the device; fails, naming the loop, when one of its kernels failed.
void synchronise(std::string_view loop);

}  // namespace parloop::cuda
