# Run by CPack after the components are staged and before they are packed:
# every staged folder gets the one mode a package's folders have, rwxr-xr-x.
# CPack makes them with the umask of whoever builds, and its
# CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS does not reach the folders of a
# component package.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${staged})
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                              WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
