# A 64-bit DLL with one icon that the tests load into their own process as a program before
# reading its icons, as the program has its own system DLLs loaded when it reads theirs.
if(NOT ORV_PE_BITS EQUAL 64)
  return()
endif()
enable_language(RC)
add_library(orvloadedicons SHARED ${ORV_SOURCE_ROOT}/iconlib/blankdll/BlankDll.c
            ${ORV_SOURCE_ROOT}/tests/data/pe/loadedicons.rc)
set_target_properties(orvloadedicons PROPERTIES PREFIX "")
target_include_directories(orvloadedicons PRIVATE ${ORV_SOURCE_ROOT}/tests/data/pe)
target_link_options(orvloadedicons PRIVATE ${ORV_PE_STATIC} -s)
set_source_files_properties(${ORV_SOURCE_ROOT}/tests/data/pe/loadedicons.rc PROPERTIES OBJECT_DEPENDS
                            ${ORV_SOURCE_ROOT}/tests/data/pe/bench.ico)
