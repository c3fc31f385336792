# The Debian package: `cpack` in a build tree (./run package) makes
# vantelsor_<version>_<arch>.deb from the install rules of the three programs.
include(GNUInstallDirs)

# A manual page for each program, made from its --help when the package is
# staged (help2man runs the built program, so its page never drifts from it).
find_program(HELP2MAN_PROGRAM help2man)
function(vantelsor_install_man_page target summary)
  if(NOT HELP2MAN_PROGRAM)
    message(STATUS "help2man missing: no manual page for ${target}")
    return()
  endif()
  set(page "${CMAKE_CURRENT_BINARY_DIR}/man/${target}.1")
  install(CODE "
    file(MAKE_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}/man\")
    execute_process(
      COMMAND \"${HELP2MAN_PROGRAM}\" --no-info --no-discard-stderr
              --version-string=${PROJECT_VERSION} \"--name=${summary}\"
              \"--output=${page}\" \"$<TARGET_FILE:${target}>\"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"help2man failed on ${target}: \${status}\")
    endif()
    execute_process(COMMAND gzip -9nf \"${page}\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"gzip failed on ${page}: \${status}\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
         TYPE FILE FILES \"${page}.gz\")")
endfunction()

install(TARGETS vantelsorctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vantelsor)
  vantelsor_install_man_page(vantelsor "IP KVM console client")
endif()
vantelsor_install_man_page(vantelsor-sim "simulated IP KVM device")
vantelsor_install_man_page(vantelsorctl "command-line client for IP KVM devices")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantelsor)
set(CPACK_PACKAGE_VENDOR "Vantelsor developers")
set(CPACK_PACKAGE_CONTACT "Vantelsor developers <vantelsor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IP KVM console client")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop console client for IP KVM devices (vantelsor), with a simulated\n\
device (vantelsor-sim) and a command-line client for scripting (vantelsorctl).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what dpkg-shlibdeps finds the programs link, never a list
# kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
