# `make package`: a Debian package of the three programs and their data.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velkor-caliprog")
set(CPACK_PACKAGE_VENDOR "Velkor")
set(CPACK_PACKAGE_CONTACT "Velkor Caliprog developers <caliprog@velkor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workbench for electronic forest calipers")
set(CPACK_PACKAGE_DESCRIPTION
  "Designs caliper programs, loads them into the caliper over a serial line, receives measured data and saves it as text, tab-separated text, raw data and XLSX workbooks, and runs stand inventories and stock reports.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
# The shared libraries the programs link, found by dpkg-shlibdeps; the
# platform plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
