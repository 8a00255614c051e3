# Icon-bearing 32-bit DLLs read as data: the program-file reader's tests use orvtesticons.dll
# (resources written by hand in tests/data/pe/testicons.rc); the extraction benchmark uses
# benchicons.dll, which holds many icon groups.
if(NOT ORV_PE_BITS EQUAL 32)
  return()
endif()
enable_language(RC)
set(ORV_PE_ICON_DATA ${ORV_SOURCE_ROOT}/tests/data/pe)

add_library(orvtesticons SHARED ${ORV_SOURCE_ROOT}/iconlib/blankdll/BlankDll.c ${ORV_PE_ICON_DATA}/testicons.rc)
set_target_properties(orvtesticons PROPERTIES PREFIX "")
target_include_directories(orvtesticons PRIVATE ${ORV_PE_ICON_DATA})
target_link_options(orvtesticons PRIVATE ${ORV_PE_STATIC} -s)
file(GLOB ORV_PE_ICON_FILES CONFIGURE_DEPENDS ${ORV_PE_ICON_DATA}/*.bin ${ORV_PE_ICON_DATA}/*.png)
set_source_files_properties(${ORV_PE_ICON_DATA}/testicons.rc PROPERTIES OBJECT_DEPENDS "${ORV_PE_ICON_FILES}")

# 600 icon groups of four images each (16, 32 and 48 pixels, and 256 as PNG).
set(ORV_BENCH_GROUPS 600)
set(rc "// generated: the extraction benchmark's icon groups\n")
foreach(i RANGE 1 ${ORV_BENCH_GROUPS})
  string(APPEND rc "${i} ICON \"${ORV_PE_ICON_DATA}/bench.ico\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/benchicons.rc CONTENT "${rc}")
add_library(benchicons SHARED ${ORV_SOURCE_ROOT}/iconlib/blankdll/BlankDll.c ${CMAKE_BINARY_DIR}/benchicons.rc)
set_target_properties(benchicons PROPERTIES PREFIX "")
target_link_options(benchicons PRIVATE ${ORV_PE_STATIC} -s)
set_source_files_properties(${CMAKE_BINARY_DIR}/benchicons.rc PROPERTIES OBJECT_DEPENDS ${ORV_PE_ICON_DATA}/bench.ico)
