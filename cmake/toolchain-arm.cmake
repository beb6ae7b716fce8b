# Cross build for the ARM handhelds with Debian's cross compilers, shared by
# toolchain-arm64.cmake and toolchain-armhf.cmake (which set SKARVELIN_TRIPLET
# and the processor). Our libraries come from two places (scripts/setup-cross.sh
# puts them there): most from the multiarch folders /usr/lib/<triplet>, Allegro 4
# and its add-ons from the sysroot folder SKARVELIN_CROSS_SYSROOT, where their
# development packages are unpacked because they cannot sit beside the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SKARVELIN_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SKARVELIN_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SKARVELIN_TRIPLET})

if(NOT SKARVELIN_CROSS_SYSROOT)
  set(SKARVELIN_CROSS_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build-cross/sysroot/${SKARVELIN_DEB_ARCH})
endif()
get_filename_component(SKARVELIN_CROSS_SYSROOT ${SKARVELIN_CROSS_SYSROOT} ABSOLUTE)
set(SKARVELIN_CROSS_SYSROOT ${SKARVELIN_CROSS_SYSROOT} CACHE PATH
  "Folder holding Allegro 4's unpacked packages for the target")

# pkg-config reads the target's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
  "${SKARVELIN_CROSS_SYSROOT}/usr/lib/${SKARVELIN_TRIPLET}/pkgconfig:/usr/lib/${SKARVELIN_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Allegro's libraries are linked by name (-lalleg, -laldmb): the sysroot is a
# link folder, after which the linker looks in /usr/lib/<triplet> as usual.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${SKARVELIN_CROSS_SYSROOT}/usr/lib/${SKARVELIN_TRIPLET}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${SKARVELIN_CROSS_SYSROOT}/usr/lib/${SKARVELIN_TRIPLET}")

# Headers and libraries of the target only; programs (pkg-config, bash) of the host.
set(CMAKE_FIND_ROOT_PATH ${SKARVELIN_CROSS_SYSROOT} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest's test discovery run the target's programs under qemu-user.
# The target's loader and libc are found through the multiarch packages
# (libc6:<arch>), so no -L prefix is needed.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SKARVELIN_QEMU})
