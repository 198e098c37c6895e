# `make package`: one Debian package with everything `make install` puts in
# place; its dependencies come from the binaries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framewise)
set(CPACK_PACKAGE_VENDOR "Framewise")
set(CPACK_PACKAGE_CONTACT "Framewise developers <framewise@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lays out and prints ID photos on the MV-820 photo printer")
set(CPACK_PACKAGE_DESCRIPTION
    "framewise lays out identity photographs on a page and prints it on the MV-820 "
    "dye-sublimation photo printer, on a system printer, or into a BMP or JPEG file. "
    "The package also holds MV820API, the printer's C library, with its headers and "
    "pkg-config file, mv820-emulator, which stands in for the printer, "
    "framewise-printer, which shares the printer on the network as an IPP Everywhere "
    "printer (its systemd service is installed disabled), and framewise-cli, which "
    "checks ID photos against their type's rules and exports digital ID photos.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface is Chinese: a CJK font, though no binary names one, and Qt's
# own dialogs (the colour picker, the message boxes' buttons) in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
# The face landmark model is a data file the binaries read, not a library they link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libdlib-data)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
