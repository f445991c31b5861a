# Copies each default template into TARGET_DIR unless a file of that name is already there.
foreach(name pixtoma3p.dat pixtoma3k.dat)
    if(NOT EXISTS "${TARGET_DIR}/${name}" AND EXISTS "${SOURCE_DIR}/${name}")
        file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${TARGET_DIR}")
    endif()
endforeach()
