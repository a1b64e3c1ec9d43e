# The Debian package: `cpack` in a release build folder writes
# turbcalc_<version>_<arch>.deb. The shared libraries it links are found by
# dpkg-shlibdeps (the X11 platform plugin comes with libqt6gui6); what the
# window draws with is named here: the Song face its "宋体" maps to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME turbcalc)
set(CPACK_PACKAGE_VENDOR "The turbcalc developers")
set(CPACK_PACKAGE_CONTACT "${TURBCALC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turbulence inlet calculator for k-epsilon models")
set(CPACK_PACKAGE_DESCRIPTION
  "From a flow's mean velocity, characteristic length and kinematic viscosity,
turbcalc computes the Reynolds number, turbulence intensity, turbulent
kinetic energy and dissipation rate, in one window with one button.

Every step is computed in 80-bit extended precision; results are shown
with 15 significant digits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack asks dpkg, which names the build machine's architecture; a cross
# build names its target's. dpkg-shlibdeps then reads the arm64 libraries'
# symbols files, which multiarch installs beside the amd64 ones.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-gbsn00lp")
include(CPack)
