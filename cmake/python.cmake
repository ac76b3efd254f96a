# The Python module's Debian package, python3-tamsevo, beside the program's:
# the module in the system's dist-packages, the tutorial with its docs. A
# CPack component of its own, so that cpack -G DEB writes it as a package of
# its own. Included by install.cmake before CPack.
if(NOT TARGET tamsevo_python)
  return()
endif()

set(python_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/python3-tamsevo)
install(TARGETS tamsevo_python LIBRARY DESTINATION lib/python3/dist-packages COMPONENT python)
install(FILES ${data_build_dir}/copyright ${data_build_dir}/changelog.gz DESTINATION ${python_doc_dir}
        COMPONENT python)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/examples/python/tutorial.py DESTINATION ${python_doc_dir}/examples
        COMPONENT python)

# Components: one package each. The program's files, installed without a
# component, keep their package's name, unless their own components are
# set up already.
if(NOT CPACK_DEB_COMPONENT_INSTALL)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME tamsevo)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
endif()
# A list of the packages to make, where one is given, makes this one too.
if(DEFINED CPACK_COMPONENTS_ALL)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()

# The module is built for this release's Python, X.Y, and its extension's
# name says so: it loads in that one only. numpy is reached at run time
# through Python, never linked: the release's numpy that the tests ran
# with, or a later one, serves.
math(EXPR next_python_minor "${Python3_VERSION_MINOR} + 1")
execute_process(COMMAND dpkg-query -W -f=\${Version} python3-numpy
                OUTPUT_VARIABLE numpy_version RESULT_VARIABLE numpy_missing ERROR_QUIET)
string(REGEX REPLACE "-[^-]*$" "" numpy_version "${numpy_version}")
set(numpy_dependency python3-numpy)
if(NOT numpy_missing AND numpy_version)
  set(numpy_dependency "python3-numpy (>= ${numpy_version})")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-tamsevo)
set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_python_minor}), ${numpy_dependency}")
# Its first line is the package's summary, as each package's is.
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "interactive one-dimensional FDTD pulse simulator - Python module
This package holds the Python module tamsevo. It steps the line of
tamsevo-run from Python, bit for bit the same: setups built and saved with
the program's checks, the fields as numpy views, the grid's energy, probes
and their traces, reflection and transmission spectra beside the grid's
exact theory. A tutorial is in /usr/share/doc/python3-tamsevo/examples.")
