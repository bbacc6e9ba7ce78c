# The Debian package: `cpack -G DEB` in the build folder writes k-7091_<version>_<arch>.deb,
# which `apt install ./k-7091_..._amd64.deb` installs under /usr.
set(CPACK_PACKAGE_NAME ${GROUPER_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "K_7091")
set(CPACK_PACKAGE_CONTACT "K_7091 maintainers <k-7091@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "casemix grouper plug-in with its command-line host and reference data tool")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "K_7091 assigns Healthcare Resource Group (HRG) codes to records of hospital activity. "
    "The package holds the plug-in library and its C header, the host grouper, which "
    "groups JSON Lines and CSV files, the reference data tool grouper-data, and the "
    "enciphered sample reference data with example requests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library and tool dependencies (libc6, libstdc++6, libgcc-s1) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
