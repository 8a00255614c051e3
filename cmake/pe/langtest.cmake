# Language modules of the tests: resource-only DLLs (a string, an icon and a version resource)
# at versions 6.9.5 and 6.9.4, loaded by the 64-bit test programs.
if(NOT ORV_PE_BITS EQUAL 64)
  return()
endif()
enable_language(RC)
foreach(v 695 694)
  add_library(langtest${v} SHARED ${ORV_SOURCE_ROOT}/iconlib/blankdll/BlankDll.c
              ${ORV_SOURCE_ROOT}/tests/data/pe/langtest${v}.rc)
  set_target_properties(langtest${v} PROPERTIES PREFIX "")
  target_include_directories(langtest${v} PRIVATE ${ORV_SOURCE_ROOT}/tests/data/pe)
  target_link_options(langtest${v} PRIVATE ${ORV_PE_STATIC} -s)
  set_source_files_properties(${ORV_SOURCE_ROOT}/tests/data/pe/langtest${v}.rc PROPERTIES OBJECT_DEPENDS
    "${ORV_SOURCE_ROOT}/tests/data/pe/langtest.rci;${ORV_SOURCE_ROOT}/tests/data/pe/bench.ico")
endforeach()
