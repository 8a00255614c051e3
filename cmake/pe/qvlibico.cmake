# "qvlibico.dll": the resource-only DLL of the Librarian's sixteen folder icons, which the
# folders' desktop.ini entries name. The icons are drawn by a script at build time. The 32-bit
# build is the one placed beside the program.
if(NOT ORV_PE_BITS EQUAL 32)
  return()
endif()
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORV_QVLIBICO_SRC ${ORV_SOURCE_ROOT}/resources/qvlibico)
set(ORV_QVLIBICO_GEN ${CMAKE_CURRENT_BINARY_DIR}/qvlibico-icons)
set(ORV_QVLIBICO_ICONS)
foreach(i RANGE 0 15)
  if(i LESS 10)
    list(APPEND ORV_QVLIBICO_ICONS ${ORV_QVLIBICO_GEN}/folder0${i}.ico)
  else()
    list(APPEND ORV_QVLIBICO_ICONS ${ORV_QVLIBICO_GEN}/folder${i}.ico)
  endif()
endforeach()
add_custom_command(OUTPUT ${ORV_QVLIBICO_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORV_QVLIBICO_GEN}
  COMMAND ${Python3_EXECUTABLE} ${ORV_QVLIBICO_SRC}/make_folder_icons.py ${ORV_QVLIBICO_GEN}
  DEPENDS ${ORV_QVLIBICO_SRC}/make_folder_icons.py
  VERBATIM)
add_custom_target(qvlibico_icons DEPENDS ${ORV_QVLIBICO_ICONS})
add_library(qvlibico SHARED ${ORV_SOURCE_ROOT}/iconlib/blankdll/BlankDll.c ${ORV_QVLIBICO_SRC}/qvlibico.rc)
set_target_properties(qvlibico PROPERTIES PREFIX "" OUTPUT_NAME qvlibico)
target_include_directories(qvlibico PRIVATE ${ORV_QVLIBICO_GEN})
set_source_files_properties(${ORV_QVLIBICO_SRC}/qvlibico.rc PROPERTIES OBJECT_DEPENDS "${ORV_QVLIBICO_ICONS}")
add_dependencies(qvlibico qvlibico_icons)
target_link_options(qvlibico PRIVATE ${ORV_PE_STATIC} -s)
