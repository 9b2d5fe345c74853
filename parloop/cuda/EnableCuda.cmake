# Enables CUDA where nvcc is found: CMAKE_CUDA_COMPILER when given, else the toolkit's standard
# place. Without nvcc nothing is enabled and the device programs are not built.
#
# One architecture keeps nvcc's share of the build small (CI builds this one). The release list,
# machine code for every architecture that nvcc 13 still offers and intermediate code for 8.6 and
# 12.0, is one setting:
#   -DCMAKE_CUDA_ARCHITECTURES="75-real;80-real;86;87-real;90-real;100-real;120"
if(KORV_SANITIZE OR KORV_FUZZ)
  # The sanitizers do not reach into nvcc's objects: these builds prove the device protocol on
  # the emulated device only.
  return()
endif()
include(CheckLanguage)
if(NOT DEFINED CMAKE_CUDA_COMPILER AND EXISTS /usr/local/cuda/bin/nvcc)
  set(CMAKE_CUDA_COMPILER /usr/local/cuda/bin/nvcc CACHE FILEPATH "CUDA compiler")
endif()
check_language(CUDA)
if(CMAKE_CUDA_COMPILER)
  if(NOT DEFINED CMAKE_CUDA_ARCHITECTURES)
    set(CMAKE_CUDA_ARCHITECTURES 75)
  endif()
  set(CMAKE_CUDA_STANDARD 17)
  set(CMAKE_CUDA_STANDARD_REQUIRED ON)
  if(CCACHE_PROGRAM)
    set(CMAKE_CUDA_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
  enable_language(CUDA)
  find_package(CUDAToolkit REQUIRED)
endif()
