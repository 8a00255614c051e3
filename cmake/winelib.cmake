# Toolchain: Winelib programs built with Wine's compiler wrappers and resource compiler.
# The host stays Linux: wineg++ drives the system g++ and links glibc and libstdc++.
set(CMAKE_C_COMPILER   winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_RC_COMPILER  wrc)
# wrc writes a .res that winegcc links directly; it does not take the "/fo" form.
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -o <OBJECT> <SOURCE>")
# winegcc writes <name>.exe.so plus a launcher script, so CMake's ABI probe would find no
# binary; probe with static libraries, else CMake adds "-isystem /usr/include" and breaks
# libstdc++'s #include_next.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
