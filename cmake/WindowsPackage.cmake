# The Windows packages: `cpack` in a Windows build folder makes the portable zip
# (pixtoma-3.2-windows-x64.zip) and the installer (pixtoma-3.2-windows-x64-setup.exe) from the
# one install set below, so that both hold the same files: pixtoma.exe with its two default
# templates beside it, the DLLs it loads (Qt, ICU, the MinGW runtime), Qt's plugins for the
# screen, the picture formats and the style, and Qt's Polish translations. A cross build has
# no windeployqt, so every file is named here.
#
# The installer is 64-bit (NSIS's amd64-unicode target): Qt 6 runs on 64-bit Windows only.

# pixtoma.exe, and its templates beside it, come from app/; the rest is the SDK's.
set(pixtoma_qt_libraries Core Gui Widgets Network)
foreach(library IN LISTS pixtoma_qt_libraries)
    install(FILES $<TARGET_FILE:Qt6::${library}> DESTINATION .)
endforeach()

# Plugins, each in the folder beside the program where Qt looks for its kind: the screen,
# the picture formats the folder list and the thumbnails read and write (PNG and BMP are
# built into Qt), and the system's look.
set(pixtoma_qt_plugins
    "QWindowsIntegrationPlugin|platforms"
    "QJpegPlugin|imageformats" "QWebpPlugin|imageformats" "QGifPlugin|imageformats"
    "QICOPlugin|imageformats"
    "QWindowsVistaStylePlugin|styles")
foreach(pair IN LISTS pixtoma_qt_plugins)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 plugin)
    list(GET pair 1 folder)
    if(NOT TARGET Qt6::${plugin})
        message(FATAL_ERROR "Qt's ${plugin} is missing: the Windows packages need it")
    endif()
    install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${folder})
endforeach()

# ICU, which the file order collates with; its data library is loaded by its common one.
get_filename_component(pixtoma_icu_bin "${ICU_INCLUDE_DIR}/../bin" ABSOLUTE)
string(REGEX MATCH "^[0-9]+" pixtoma_icu_major "${ICU_VERSION}")
foreach(part uc in dt)
    set(dll "${pixtoma_icu_bin}/icu${part}${pixtoma_icu_major}.dll")
    if(NOT EXISTS "${dll}")
        message(FATAL_ERROR "${dll} is missing: the Windows packages need it")
    endif()
    install(FILES "${dll}" DESTINATION .)
endforeach()

# MinGW's runtime, where the compiler itself finds it.
if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(path "${path}" REALPATH)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${dll} of ${CMAKE_CXX_COMPILER} not found")
        endif()
        install(FILES "${path}" DESTINATION .)
        # Debian's copy of libstdc++ carries its debugging sections (22 of its 24 MB).
        if(CMAKE_STRIP)
            install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dll}\")")
        endif()
    endforeach()
endif()

# Qt's own Polish texts (its dialogs and buttons). Qt looks for them where qt.conf beside the
# program says, relative to the program's folder; its plugins it finds beside the program.
install(FILES "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_pl.qm"
        DESTINATION translations)
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nTranslations = translations\n")
install(FILES ${CMAKE_BINARY_DIR}/qt.conf DESTINATION .)

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME pixtoma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixtoma")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML gallery page from the pictures of a folder")
set(CPACK_PACKAGE_FILE_NAME "pixtoma-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Pixtoma")
# The installer's name, and the zip's folder, come per generator.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME "Pixtoma ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Pixtoma")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/pixtoma.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/pixtoma.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME pixtoma.exe)
# The Start menu entry: pixtoma.exe, which lies in the installation folder itself.
set(CPACK_PACKAGE_EXECUTABLES pixtoma Pixtoma)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer, which writes the 64-bit registry and Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# "Open with" for pictures and a verb for folders: the program is registered under
# Applications, offered in the "Open with" list of each picture kind it shows, and folders get
# an entry of their own. The uninstaller takes them away; the user's templates in
# %APPDATA%\pixtoma it never touches.
# (Each quote is escaped twice: CPack writes these values into a CMake script of its own.)
set(pixtoma_nsis_register
    "WriteRegStr SHCTX 'Software\\\\Classes\\\\Applications\\\\pixtoma.exe' 'FriendlyAppName' 'Pixtoma'"
    "WriteRegStr SHCTX 'Software\\\\Classes\\\\Applications\\\\pixtoma.exe\\\\shell\\\\open\\\\command' '' '\\\"$INSTDIR\\\\pixtoma.exe\\\" \\\"%1\\\"'"
    "WriteRegStr SHCTX 'Software\\\\Classes\\\\Directory\\\\shell\\\\pixtoma' '' 'Otwórz w programie Pixtoma'"
    "WriteRegStr SHCTX 'Software\\\\Classes\\\\Directory\\\\shell\\\\pixtoma' 'Icon' '\\\"$INSTDIR\\\\pixtoma.exe\\\",0'"
    "WriteRegStr SHCTX 'Software\\\\Classes\\\\Directory\\\\shell\\\\pixtoma\\\\command' '' '\\\"$INSTDIR\\\\pixtoma.exe\\\" \\\"%1\\\"'")
set(pixtoma_nsis_unregister
    "DeleteRegKey SHCTX 'Software\\\\Classes\\\\Applications\\\\pixtoma.exe'"
    "DeleteRegKey SHCTX 'Software\\\\Classes\\\\Directory\\\\shell\\\\pixtoma'")
foreach(extension bmp jpg jpeg png)
    list(APPEND pixtoma_nsis_register
         "WriteRegStr SHCTX 'Software\\\\Classes\\\\Applications\\\\pixtoma.exe\\\\SupportedTypes' '.${extension}' ''"
         "WriteRegStr SHCTX 'Software\\\\Classes\\\\.${extension}\\\\OpenWithList\\\\pixtoma.exe' '' ''")
    list(APPEND pixtoma_nsis_unregister
         "DeleteRegKey SHCTX 'Software\\\\Classes\\\\.${extension}\\\\OpenWithList\\\\pixtoma.exe'")
endforeach()
list(JOIN pixtoma_nsis_register "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS)
list(JOIN pixtoma_nsis_unregister "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS)
include(CPack)
