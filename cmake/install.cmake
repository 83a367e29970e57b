# What `cmake --install` puts on a system, and the Debian package CPack makes of it: the
# programs' executables and qxpc, their manual pages, the README with its pictures and the
# terms of copying. The executables need no file beside them at run time.
include(GNUInstallDirs)

# The executables go without their symbols and debug information, which stay in the build
# (a tenth of the size); `cmake --install` strips whether or not it is told --strip.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")

set(QX_INSTALLED_PROGRAMS ${QX_PROGRAMS})

# What an install needs built. Installing builds nothing itself (the tests and benchmarks are
# no part of it): `make install` and `make package` build this target first.
add_custom_target(programs DEPENDS ${QX_INSTALLED_PROGRAMS} man_pages)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS ${QX_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(page ${QX_MAN_PAGE_ARCHIVES})
    string(REGEX REPLACE ".*\\.([0-9])\\.gz$" "\\1" section ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES README.md doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY doc/pictures/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc/pictures
        FILES_MATCHING PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorax)
set(CPACK_PACKAGE_VENDOR Quorax)
set(CPACK_PACKAGE_CONTACT "Quorax toolkit developers <quorax@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quorax toolkit: five small PC programs on an emulated PC")
set(CPACK_PACKAGE_DESCRIPTION "Small programs for the IBM PC (screen setup, a speed test, \
printer control codes, the CMOS clock, a speaker alert), each running on an emulated PC of its \
own with its screen in the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the executables link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libasound is opened at the first tone, not linked, so dpkg-shlibdeps cannot see it; without
# it the speaker is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)
# Debian's speedtest-cli installs /usr/bin/speedtest as well.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS speedtest-cli)
include(CPack)
