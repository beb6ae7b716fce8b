# 64-bit ARM (today's Linux handhelds): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
set(SKARVELIN_TRIPLET aarch64-linux-gnu)
set(SKARVELIN_DEB_ARCH arm64)
set(SKARVELIN_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
