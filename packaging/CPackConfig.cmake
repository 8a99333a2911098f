# `make package`: a Debian package of the three programs and their data.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velkor-caliprog")
set(CPACK_PACKAGE_VENDOR "Velkor")
set(CPACK_PACKAGE_CONTACT "Velkor Caliprog developers <caliprog@velkor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for electronic forest calipers")
# The long description, after the summary CPack puts first: lines within
# 80 columns, an empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Velkor Caliprog designs the programs of electronic forest calipers, loads
them into the caliper over a serial line, receives the measured data and
saves it as text, tab-separated text, raw data and XLSX workbooks, and runs
stand inventories and stock reports on it.

The package holds the workbench caliprog, its command-line companion
caliprog-cli for batch work and scripts, and caliper-sim, a virtual caliper
on a pseudo-terminal for tests, demonstrations and training.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
# The shared libraries the programs link, found by dpkg-shlibdeps; the
# platform plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Help menu opens the PDF manuals through xdg-open; Qt's own dialogs
# speak the chosen language with Qt's translations (English without them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "xdg-utils, evince | okular | qpdfview | mupdf | zathura-pdf-poppler | pdf-viewer, qt6-translations-l10n")
# As Debian ships them: binaries stripped, files 0644 and programs 0755
# whatever the umask of the build, control files with dpkg's permissions.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
