# The Debian package: `cpack -G DEB` in the build folder makes lumenset_<version>_<arch>.deb
# from the install rules. The libraries come from dpkg-shlibdeps; what the programs load by
# name is declared: the Japanese fonts they draw with (common/ui/japanese_fonts.cpp and the
# face substitutions) and Qt's platform plugins. The SVG icon engine of the window icons is in
# libqt6svg6, which dpkg-shlibdeps already adds for lumenset's SVG output
# (scripts/check-install.sh makes sure it stays).
set(CPACK_PACKAGE_NAME lumenset)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese card and label designer: card editor, composers and command-line tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumenset designs Japanese cards and labels: postcards, address labels and forms, with\n"
    "horizontal and vertical Japanese writing, merge fields for database records, label sheets\n"
    "and exact millimetre layout. It holds the card editor pellin, the card composer korvel,\n"
    "the template composer trillet and the command-line tool lumenset.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Lumenset developers <lumenset@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont, fonts-noto-cjk, qt6-qpa-plugins")
# Printing goes through the system's printers; gLabels' sheet templates widen the page setup's catalogue.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, glabels-data")

include(CPack)
