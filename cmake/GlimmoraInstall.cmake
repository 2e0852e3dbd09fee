# What `cmake --install` puts in place, and the packages CPack makes of it.
include(GNUInstallDirs)

if(WIN32)
  # A Windows program's folder holds the exe, the DLLs it loads and Qt's plugins beside it.
  install(TARGETS glimmora RUNTIME DESTINATION .)
  foreach(module Core Gui Widgets Network)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
  endforeach()
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  # The compiler's runtime, where the compiler itself finds it.
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
      message(FATAL_ERROR "The compiler's runtime ${dll} was not found (${dll_path})")
    endif()
    install(FILES ${dll_path} DESTINATION .)
  endforeach()
else()
  install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX AND NOT APPLE)
  set(app_id example.glimmora.Glimmora)
  set(linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)
  install(FILES ${linux_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${linux_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${linux_dir}/glimmora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${linux_dir}/icon-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
  endforeach()

  # Debian's policy wants manual pages and changelogs compressed, reproducibly (no name or time).
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/glimmora.1.gz)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND sh -c "gzip -9n -c '${linux_dir}/glimmora.1' > '${man_page}'"
    DEPENDS ${linux_dir}/glimmora.1 VERBATIM)
  add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9n -c '${linux_dir}/changelog' > '${changelog}'"
    DEPENDS ${linux_dir}/changelog VERBATIM)
  add_custom_target(glimmora_docs ALL DEPENDS ${man_page} ${changelog})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${changelog} ${linux_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glimmora)
endif()

set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VENDOR "Vistrelle")
set(CPACK_PACKAGE_CONTACT "Glimmora developers <support@glimmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture frame for the desktop")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://glimmora.example/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins, which the computed dependencies cannot see: WebP pictures are read by one, and the
# window needs Qt's platform plugins. Wayland without XWayland needs Qt's Wayland plugin; the
# icon is drawn sharp at every size by Qt's SVG support (else from its bitmaps).
# The photo index is SQLite (also found by the computed dependencies; named so a build without
# them still says it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-qpa-plugins, libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line of the package's description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glimmora shows the photos of the folders you pick, one at a time, in a small
borderless, always-on-top, translucent window that fits itself to each photo,
snaps to the edges of the screen and remembers its place. It lives in the
system tray, with an options dialog for the folders, the slide interval, the
order, the transparency and the frame's size.")

# Windows: an NSIS installer with a Start-menu entry and an uninstaller (cpack -G NSIS).
set(CPACK_NSIS_PACKAGE_NAME Glimmora)
set(CPACK_NSIS_DISPLAY_NAME Glimmora)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Glimmora)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Glimmora)
set(CPACK_PACKAGE_EXECUTABLES glimmora Glimmora)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_INSTALLED_ICON_NAME glimmora.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_CONTACT ${CPACK_PACKAGE_CONTACT})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_EXECUTABLE makensis)
# A 64-bit installer for the 64-bit program (NSIS builds 32-bit ones unless told).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME glimmora-${PROJECT_VERSION}-setup)
endif()

include(CPack)
