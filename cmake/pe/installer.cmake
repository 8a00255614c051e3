# The installer (a 32-bit program), its payload reader and wizard, and their test programs. The
# test programs run as 32-bit builds, like the installer, in the 32-bit half of the test prefix;
# they are built for x86-64 too, for machines whose kernel runs no 32-bit programs.
find_package(ZLIB REQUIRED)
enable_language(RC)
add_library(installer_reader STATIC ${ORV_SOURCE_ROOT}/installer/PayloadReader.cpp)
target_include_directories(installer_reader PUBLIC ${ORV_SOURCE_ROOT})
target_compile_definitions(installer_reader PUBLIC UNICODE _UNICODE)
target_link_libraries(installer_reader PUBLIC ZLIB::ZLIB gdi32 user32)

# The installer's wizard and its file writing; its resources go into each program that uses it.
add_library(installer_wizard STATIC ${ORV_SOURCE_ROOT}/installer/InstallerWizard.cpp
                                    ${ORV_SOURCE_ROOT}/installer/InstallFiles.cpp)
target_link_libraries(installer_wizard PUBLIC installer_reader comctl32 shell32 ole32 gdi32 user32)
set(ORV_INSTALLER_RC ${ORV_SOURCE_ROOT}/installer/IclSetup.rc)
file(GLOB ORV_INSTALLER_RC_DEPENDS CONFIGURE_DEPENDS ${ORV_SOURCE_ROOT}/installer/*.rc ${ORV_SOURCE_ROOT}/installer/*.h
     ${ORV_SOURCE_ROOT}/installer/*.manifest ${ORV_SOURCE_ROOT}/installer/texts/*.h ${ORV_SOURCE_ROOT}/installer/images/*)
set_source_files_properties(${ORV_INSTALLER_RC} PROPERTIES OBJECT_DEPENDS "${ORV_INSTALLER_RC_DEPENDS}")

add_executable(installer_reader_test ${ORV_SOURCE_ROOT}/tests/installer/pe/installer_reader_test.cpp)
target_link_options(installer_reader_test PRIVATE -municode ${ORV_PE_STATIC})
target_link_libraries(installer_reader_test PRIVATE installer_reader)
# the fuzzing round of the payload reader (tests/fuzz/ has the program's readers)
add_executable(payload_fuzz_test ${ORV_SOURCE_ROOT}/tests/installer/pe/payload_fuzz_test.cpp)
target_link_options(payload_fuzz_test PRIVATE -municode ${ORV_PE_STATIC})
target_compile_definitions(payload_fuzz_test PRIVATE ORV_SOURCE_ROOT_U8="${ORV_SOURCE_ROOT}")
target_link_libraries(payload_fuzz_test PRIVATE installer_reader)
# started by the package builder's tests on the packages they build
add_executable(package_dump ${ORV_SOURCE_ROOT}/tests/installer/pe/PackageDump.cpp)
target_link_options(package_dump PRIVATE -municode ${ORV_PE_STATIC})
target_link_libraries(package_dump PRIVATE installer_reader)
# the wizard driven by messages, with the installer's own resources
add_executable(installer_wizard_test ${ORV_SOURCE_ROOT}/tests/installer/pe/installer_wizard_test.cpp ${ORV_INSTALLER_RC})
target_include_directories(installer_wizard_test PRIVATE ${ORV_SOURCE_ROOT}/installer)
target_link_options(installer_wizard_test PRIVATE -municode ${ORV_PE_STATIC})
target_link_libraries(installer_wizard_test PRIVATE installer_wizard)
if(ORV_PE_BITS EQUAL 32)
  add_dependencies(installer_wizard_test IclSetup)
else()
  return()
endif()

# The installer program itself; the main program carries the 32-bit build packed as the
# resource "ICLSETUP" and writes it in front of every package it builds.
add_executable(IclSetup WIN32 ${ORV_SOURCE_ROOT}/installer/IclSetup.cpp ${ORV_INSTALLER_RC})
target_include_directories(IclSetup PRIVATE ${ORV_SOURCE_ROOT}/installer)
target_link_options(IclSetup PRIVATE -municode ${ORV_PE_STATIC} -s)
target_link_libraries(IclSetup PRIVATE installer_wizard)
