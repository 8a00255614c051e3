# Toolchain: Winelib programs built with Wine's compiler wrappers and resource compiler.
# The host stays Linux: wineg++ drives the system g++ and links glibc and libstdc++.
set(CMAKE_C_COMPILER   winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_RC_COMPILER  wrc)
# wrc writes a .res that winegcc links directly; it does not take the "/fo" form.
# The wrapper also writes a depfile of the headers and fragments each script includes, so a
# changed id header recompiles every script that uses it.
set(CMAKE_RC_COMPILE_OBJECT
    "sh ${CMAKE_CURRENT_LIST_DIR}/wrc-deps.sh <DEP_FILE> <OBJECT> <DEFINES> <INCLUDES> <FLAGS> <SOURCE>")
set(CMAKE_DEPFILE_FLAGS_RC " ")
set(CMAKE_RC_DEPFILE_FORMAT gcc)
# winegcc writes <name>.exe.so plus a launcher script, so CMake's ABI probe would find no
# binary; probe with static libraries, else CMake adds "-isystem /usr/include" and breaks
# libstdc++'s #include_next.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
