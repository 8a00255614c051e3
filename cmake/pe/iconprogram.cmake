# A 32-bit program with several icons and other resources, read and updated as data by the
# program-file tests (tests/data/iconlib).
if(NOT ORV_PE_BITS EQUAL 32)
  return()
endif()
enable_language(RC)
set(ORV_ICON_PROGRAM_DATA ${ORV_SOURCE_ROOT}/tests/data/iconlib)
add_executable(orviconprogram WIN32 ${ORV_ICON_PROGRAM_DATA}/IconProgram.c ${ORV_ICON_PROGRAM_DATA}/IconProgram.rc)
target_include_directories(orviconprogram PRIVATE ${ORV_SOURCE_ROOT}/tests/data/pe)
target_link_options(orviconprogram PRIVATE ${ORV_PE_STATIC} -s)
set_source_files_properties(${ORV_ICON_PROGRAM_DATA}/IconProgram.rc PROPERTIES OBJECT_DEPENDS ${ORV_SOURCE_ROOT}/tests/data/pe/bench.ico)
