# 32-bit ARM, hard float (the older handhelds): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
set(SKARVELIN_TRIPLET arm-linux-gnueabihf)
set(SKARVELIN_DEB_ARCH armhf)
set(SKARVELIN_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
