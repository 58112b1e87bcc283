# What an installation holds and the packages CPack makes of it: a Debian package on Linux
# (scripts/package), the NSIS installer on Windows. Both take their version from the project.
#
# The executable's folder is where the program looks for its deployment files (.env,
# vantora_defaults.env, certs/cacert.pem); an installed folder that users cannot write is fine,
# the program then writes into the user's own folder.

# The CA bundle shipped as certs/cacert.pem beside the executable. On Debian the system's bundle
# of public roots by default; a center whose servers have a private CA names that CA's file.
if(EXISTS /etc/ssl/certs/ca-certificates.crt AND NOT WIN32)
    set(default_ca_bundle /etc/ssl/certs/ca-certificates.crt)
else()
    set(default_ca_bundle "")
endif()
set(VANTORA_CA_BUNDLE "${default_ca_bundle}" CACHE FILEPATH
    "PEM file shipped as certs/cacert.pem beside the executable (empty: none)")
set(VANTORA_PACKAGE_CONTACT "Vantora <noreply@vantora.invalid>" CACHE STRING
    "Maintainer named in the packages")

# Packages are made from what is built; building is scripts/package's (or the developer's) step.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(WIN32)
    # Where Qt's deployment script expects the executable; windeployqt's output goes beside it.
    set(VANTORA_PROGRAM_DIR bin)
else()
    set(VANTORA_PROGRAM_DIR lib/vantora)
endif()

if(WIN32)
    set(library_dirs "")
    if(VCPKG_INSTALLED_DIR)
        set(library_dirs ${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin)
    endif()
    install(TARGETS vantora RUNTIME DESTINATION ${VANTORA_PROGRAM_DIR}
        RUNTIME_DEPENDENCY_SET vantora_libraries)
    # The DLLs of vcpkg's libraries (mongoc, bson, libxcrypt, xlsxwriter, qrencode, csv, zlib); Qt's own come
    # from windeployqt below, the system's stay the system's.
    install(RUNTIME_DEPENDENCY_SET vantora_libraries DESTINATION ${VANTORA_PROGRAM_DIR}
        PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]] [[^Qt6]]
        POST_EXCLUDE_REGEXES [[.*[/\\][Ss]ystem32[/\\].*]]
        DIRECTORIES ${library_dirs})
    # windeployqt: the Qt libraries and plugins, with a qt.conf naming them.
    qt_generate_deploy_app_script(TARGET vantora FILENAME_VARIABLE vantora_deploy_script)
    install(SCRIPT ${vantora_deploy_script})
    # The Visual C++ runtime, so that a fresh Windows needs no redistributable.
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${VANTORA_PROGRAM_DIR})
    include(InstallRequiredSystemLibraries)
else()
    install(TARGETS vantora RUNTIME DESTINATION ${VANTORA_PROGRAM_DIR})
    # On the search path as a link, so that the executable's folder stays lib/vantora.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
    file(CREATE_LINK ../${VANTORA_PROGRAM_DIR}/vantora ${CMAKE_BINARY_DIR}/packaging/vantora
        SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/vantora DESTINATION bin)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/Vantora.desktop
        DESTINATION share/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/src/resources/vantora.png
        DESTINATION share/icons/hicolor/256x256/apps)
endif()
if(VANTORA_CA_BUNDLE)
    install(FILES ${VANTORA_CA_BUNDLE} DESTINATION ${VANTORA_PROGRAM_DIR}/certs
        RENAME cacert.pem)
endif()

set(CPACK_PACKAGE_NAME vantora)
set(CPACK_PACKAGE_VENDOR Vantora)
set(CPACK_PACKAGE_CONTACT "${VANTORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantora – Quản lý cơ sở dạy học")
set(CPACK_PACKAGE_DESCRIPTION
    "Runs a network of tutoring and training centers against one shared MongoDB database.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vantora)
set(CPACK_STRIP_FILES ON)
# Values reach the package generators as written here.
set(CPACK_VERBATIM_VARIABLES ON)

# Debian: vantora_<version>_amd64.deb, installed under /usr, its library dependencies from
# dpkg-shlibdeps.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts that the program maps its Windows fonts and emoji to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-color-emoji")

# Windows: Vantora-<version>-win64.exe, into Program Files, with shortcuts in the Start menu and
# on the desktop, the icon, an entry under Apps to remove it, and the old version removed first
# on an upgrade.
set(CPACK_NSIS_PACKAGE_NAME Vantora)
set(CPACK_NSIS_DISPLAY_NAME Vantora)
# Unicode strings: without it makensis converts every text to the build machine's code page.
set(CPACK_NSIS_DEFINES "Unicode true")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/src/resources/vantora.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/src/resources/vantora.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME ${VANTORA_PROGRAM_DIR}/vantora.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${VANTORA_PROGRAM_DIR})
set(CPACK_PACKAGE_EXECUTABLES vantora Vantora)
# On the desktop of every user (the installer runs as an administrator), without asking: CPack's
# own question comes only with its page for changing PATH.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut \"$DESKTOP\\Vantora.lnk\" \"$INSTDIR\\${VANTORA_PROGRAM_DIR}\\vantora.exe\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete \"$DESKTOP\\Vantora.lnk\"")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_CONTACT "${VANTORA_PACKAGE_CONTACT}")

if(WIN32)
    set(CPACK_GENERATOR NSIS)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
