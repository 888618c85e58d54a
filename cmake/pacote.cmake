# Install rules and the Debian package (cpack -G DEB from the build folder).
include(GNUInstallDirs)

# An unpacked or relocated tree finds the tax-number library beside it.
set_target_properties(quilar quilar-db PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
set_target_properties(quilar_cgccpf PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS quilar quilar-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quilar_cgccpf LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/src/cgccpf/cgccpf.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quilar)

# quilar-db looks for these in <prefix>/share/quilar, beside its own <prefix>/bin.
install(FILES ${CMAKE_SOURCE_DIR}/db/schema.sql ${CMAKE_SOURCE_DIR}/db/demo.sql ${CMAKE_SOURCE_DIR}/db/Parametros.demo.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quilar)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUILAR_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
string(TIMESTAMP DATA_VERSAO "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${QUILAR_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${QUILAR_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${QUILAR_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(tamanho 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icones/quilar-${tamanho}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${tamanho}x${tamanho}/apps RENAME ${QUILAR_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icones/quilar.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUILAR_ID}.svg)

# Packaging installs what is built; it never starts a build of the whole tree (tests included).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_PACKAGE_NAME quilar)
set(CPACK_PACKAGE_VENDOR "Quilar")
set(CPACK_PACKAGE_CONTACT "Quilar <suporte@quilar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Production posting station for the factory floor (Qt, Firebird)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries the binaries link (the Firebird client among them) come from dpkg-shlibdeps; what is
# only loaded or run at run time is named here: the embedded engine a station file on a local .fdb
# needs (a plugin of the client), isql-fb/gbak/gfix that quilar-db runs, and KReport's bar-code
# item (a plugin) without which labels print no bar code.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, firebird3.0-utils, libkreport3-plugin-barcode")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
include(CPack)
