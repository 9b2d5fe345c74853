#include "parloop/cuda/DeviceBackend.h"

#include "parloop/Runtime.h"

#include "KorvException.h"

#include <cuda_runtime.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace parloop::cuda {

namespace {

void check(cudaError_t result, const std::string& what) {
  if (result != cudaSuccess) korv::fail(what + ": " + cudaGetErrorString(result) + ".");
}

void* allocate(std::size_t bytes, const std::string& what) {
  void* memory = nullptr;
  check(cudaMalloc(&memory, bytes), "Allocating " + std::to_string(bytes) + " bytes on the device for " + what + " failed");
  return memory;
}

std::size_t bytesOf(const Dat& dat) {
  return static_cast<std::size_t>(dat.set().size()) * dat.dim() * dat.elementSize();
}

// Scratch memory of loop calls: chunks kept from call to call, so that nothing is allocated
// once they are large enough and no area moves while its loop runs.
class Arena {
public:
  void reset() { chunk_ = 0, used_ = 0; }

  void* take(std::size_t bytes) {
    bytes = (bytes + alignment - 1) / alignment * alignment;
    while (chunk_ < chunks_.size() && used_ + bytes > chunks_[chunk_].second) ++chunk_, used_ = 0;
    if (chunk_ == chunks_.size()) {
      const std::size_t size = std::max(bytes, minimumChunk);
      chunks_.emplace_back(static_cast<char*>(allocate(size, "loop scratch memory")), size);
    }
    void* area = chunks_[chunk_].first + used_;
    used_ += bytes;
    return area;
  }

  void release() {
    for (const auto& chunk : chunks_) cudaFree(chunk.first);
    chunks_.clear();
    reset();
  }

private:
  static constexpr std::size_t alignment = 256;
  static constexpr std::size_t minimumChunk = std::size_t(1) << 20;
  std::vector<std::pair<char*, std::size_t>> chunks_;
  std::size_t chunk_ = 0;
  std::size_t used_ = 0;
};

class CudaBackend final : public LoopDevice {
public:
  bool runsHostCompiledLoops() const override { return false; }

  void download(Dat& dat) override {
    check(cudaMemcpy(dat.rawData(), dat.deviceData(), bytesOf(dat), cudaMemcpyDeviceToHost),
          "Copying data '" + dat.name() + "' from the device failed");
  }

  void upload(Dat& dat) override {
    const std::size_t bytes = bytesOf(dat);
    if (bytes == 0) return;
    if (!dat.deviceData()) dat.setDeviceData(keep(allocate(bytes, "data '" + dat.name() + "'")));
    check(cudaMemcpy(dat.deviceData(), dat.rawData(), bytes, cudaMemcpyHostToDevice),
          "Copying data '" + dat.name() + "' to the device failed");
  }

  void uploadConstant(const Constant& constant) override {
    const std::size_t bytes = static_cast<std::size_t>(constant.count) * constant.elementSize;
    std::pair<void*, std::size_t>& copy = constants_[constant.name];
    if (copy.second < bytes) copy = {keep(allocate(bytes, "constant '" + constant.name + "'")), bytes};
    if (bytes > 0) {
      check(cudaMemcpy(copy.first, constant.data, bytes, cudaMemcpyHostToDevice),
            "Copying constant '" + constant.name + "' to the device failed");
    }
  }

  void release() override {
    for (void* memory : allocated_) cudaFree(memory);
    allocated_.clear();
    tables_.clear();
    orders_.clear();
    constants_.clear();
    arena_.release();
  }

  const int* table(const Map& map) override {
    const int*& table = tables_[&map];
    if (!table) table = copyOf(map.table(), static_cast<std::size_t>(map.from().size()) * map.arity(), "map '" + map.name() + "'");
    return table;
  }

  const int* order(const Plan& plan) override {
    const int*& order = orders_[&plan];
    if (!order) order = copyOf(plan.blockOrder.data(), plan.blockOrder.size(), "an execution plan");
    return order;
  }

  const void* constant(std::string_view name) const override {
    const auto found = constants_.find(name);
    return found == constants_.end() ? nullptr : found->second.first;
  }

  void beginLoop() override { arena_.reset(); }

  void* loopMemory(std::size_t bytes) override { return arena_.take(bytes); }

  void copyToDevice(void* device, const void* host, std::size_t bytes) override {
    check(cudaMemcpy(device, host, bytes, cudaMemcpyHostToDevice), "Copying loop values to the device failed");
  }

  void copyToHost(void* host, const void* device, std::size_t bytes) override {
    check(cudaMemcpy(host, device, bytes, cudaMemcpyDeviceToHost), "Copying loop values from the device failed");
  }

  void launched(std::string_view loop, const DeviceLaunch&, const LaunchPass&) override {
    check(cudaGetLastError(), "Loop '" + std::string(loop) + "' could not be launched on the device");
  }

  void synchronise(std::string_view loop) override {
    check(cudaDeviceSynchronize(), "Loop '" + std::string(loop) + "' failed on the device");
  }

private:
  void* keep(void* memory) {
    allocated_.push_back(memory);
    return memory;
  }

  const int* copyOf(const int* values, std::size_t count, const std::string& what) {
    if (count == 0) return nullptr;
    void* copy = keep(allocate(count * sizeof(int), what));
    check(cudaMemcpy(copy, values, count * sizeof(int), cudaMemcpyHostToDevice), "Copying " + what + " to the device failed");
    return static_cast<const int*>(copy);
  }

  std::vector<void*> allocated_;
  std::map<const Map*, const int*> tables_;
  std::map<const Plan*, const int*> orders_;
  std::map<std::string, std::pair<void*, std::size_t>, std::less<>> constants_;
  Arena arena_;
};

CudaBackend& instance() {
  static CudaBackend backend;
  return backend;
}

}  // namespace

DeviceMirror& startDevice() {
  int count = 0;
  const cudaError_t result = cudaGetDeviceCount(&count);
  if (result != cudaSuccess) korv::fail(std::string("no CUDA device available: ") + cudaGetErrorString(result) + ".");
  if (count == 0) korv::fail("no CUDA device available: no device found.");
  check(cudaSetDevice(0), "Selecting CUDA device 0 failed");
  cudaDeviceProp properties{};
  check(cudaGetDeviceProperties(&properties, 0), "Reading the properties of CUDA device 0 failed");
  std::cout << " -> CUDA device 0: " << properties.name << ", compute capability " << properties.major << '.'
            << properties.minor << '\n';
  return instance();
}

const void* deviceConstant(const std::string& name) { return instance().constant(name); }

}  // namespace parloop::cuda
