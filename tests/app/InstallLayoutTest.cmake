# Installs the build into a scratch prefix and checks what lands where.
# cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -P InstallLayoutTest.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(path
        bin/tavimo
        share/tavimo/TAV.HLP
        share/tavimo/examples/house.tav
        share/tavimo/examples/house.cnf
        share/tavimo/examples/house.tavx
        share/tavimo/examples/photos/camera.jpg
        share/applications/tavimo.desktop
        share/icons/hicolor/16x16/apps/tavimo.png
        share/icons/hicolor/48x48/apps/tavimo.png
        share/icons/hicolor/256x256/apps/tavimo.png)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "missing after install: ${path}")
    endif()
endforeach()
file(READ ${PREFIX}/share/applications/tavimo.desktop entry)
foreach(line "Name=Tavimo/2" "Icon=tavimo" "Type=Application"
        "Exec=sh -c \"mkdir -p ~/Tavimo && cd ~/Tavimo && exec '${PREFIX}/bin/tavimo'\"")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "desktop entry lacks ${line}")
    endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/tavimo.desktop
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate refused the entry")
    endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
