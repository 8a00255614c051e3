# The two host plug-ins and the fake host that tests them. The program carries the 64-bit
# builds; the 32-bit builds are run by the tests in a 32-bit fake host.
enable_language(RC)

set(ORV_PLUGINS ${ORV_SOURCE_ROOT}/plugins)
set(ORV_PLUGIN_TESTS ${ORV_SOURCE_ROOT}/tests/plugins/pe)
set(ORV_PLUGIN_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-multichar)

# The vector-editor plug-in, installed as "ExportToOrvanta.aip".
file(GLOB ORV_VECTOR_SOURCES CONFIGURE_DEPENDS ${ORV_PLUGINS}/vectoreditor/*.cpp)
add_library(TransferToOrvanta SHARED
  ${ORV_VECTOR_SOURCES}
  ${ORV_PLUGINS}/sdk/Plugin.cpp
  ${ORV_PLUGINS}/transfer/TransferFile.cpp
  ${ORV_PLUGINS}/transfer/PluginModule.cpp
  ${ORV_PLUGINS}/vectoreditor/TransferToOrvanta.rc)
set_target_properties(TransferToOrvanta PROPERTIES PREFIX "" SUFFIX ".aip")
target_include_directories(TransferToOrvanta PRIVATE ${ORV_SOURCE_ROOT} ${ORV_PLUGINS}/vectoreditor)
target_compile_options(TransferToOrvanta PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ORV_PLUGIN_WARNINGS}>)
target_link_options(TransferToOrvanta PRIVATE ${ORV_PE_STATIC} -s)
target_link_libraries(TransferToOrvanta PRIVATE user32 advapi32)

# The raster-editor export module, installed as "ExportToOrvanta.8be", built for the current
# (2) and the older (1) version of the host's export interface.
file(GLOB ORV_RASTER_SOURCES CONFIGURE_DEPENDS ${ORV_PLUGINS}/rastereditor/*.cpp)
foreach(pair "cc2023:2" "cc2020:1")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 host)
  list(GET pair 1 interface)
  set(target Zodavevo_${host})
  add_library(${target} SHARED
    ${ORV_RASTER_SOURCES}
    ${ORV_PLUGINS}/transfer/TransferFile.cpp
    ${ORV_PLUGINS}/transfer/PluginModule.cpp
    ${ORV_PLUGINS}/rastereditor/Zodavevo.rc)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".8be")
  target_compile_definitions(${target} PRIVATE ORV_EXPORT_INTERFACE=${interface})
  target_include_directories(${target} PRIVATE ${ORV_SOURCE_ROOT} ${ORV_PLUGINS}/rastereditor)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ORV_PLUGIN_WARNINGS}>)
  target_link_options(${target} PRIVATE ${ORV_PE_STATIC} -s)
  target_link_libraries(${target} PRIVATE user32 advapi32)

  # the fake host speaking the same interface version
  add_executable(fakehost_${host}
    ${ORV_PLUGIN_TESTS}/FakeHostMain.cpp
    ${ORV_PLUGIN_TESTS}/FakeHost.cpp
    ${ORV_PLUGIN_TESTS}/RasterHost.cpp
    ${ORV_PLUGIN_TESTS}/VectorHost.cpp)
  target_compile_definitions(fakehost_${host} PRIVATE ORV_EXPORT_INTERFACE=${interface})
  target_include_directories(fakehost_${host} PRIVATE ${ORV_SOURCE_ROOT} ${ORV_PLUGIN_TESTS})
  target_compile_options(fakehost_${host} PRIVATE ${ORV_PLUGIN_WARNINGS})
  target_link_options(fakehost_${host} PRIVATE ${ORV_PE_STATIC})
  target_link_libraries(fakehost_${host} PRIVATE user32 gdi32 advapi32)
endforeach()

# Stands in for the main program that a plug-in starts.
add_executable(orvanta_stub WIN32 ${ORV_PLUGIN_TESTS}/OrvantaStub.cpp)
target_link_options(orvanta_stub PRIVATE ${ORV_PE_STATIC})
target_link_libraries(orvanta_stub PRIVATE shell32)
