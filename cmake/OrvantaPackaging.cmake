# Installation layout and the Debian package.
include(GNUInstallDirs)

foreach(program Orvanta orvanta-audio-host)
    if(TARGET ${program})
        # Side by side: the application finds the capture host next to its own executable.
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/scripts/virtual-device)
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/virtual-device DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME orvanta-virtual-device)
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/orvanta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/io.orvanta.Orvanta.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/icons/orvanta.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(png_icons)
    foreach(size 16 22 24 32 48 64 128 256 512)
        set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/orvanta.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${packaging}/icons/orvanta.svg -o ${png}
            DEPENDS ${packaging}/icons/orvanta.svg VERBATIM)
        list(APPEND png_icons ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(orvanta_png_icons ALL DEPENDS ${png_icons})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <dev@orvanta.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time meeting interpreter")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# Dependencies are the shared libraries the programs actually link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pulseaudio-utils, gnome-keyring | keepassxc | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio, qt6-wayland")
include(CPack)
