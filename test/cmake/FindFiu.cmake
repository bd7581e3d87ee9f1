# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

#[=======================================================================[.rst:
FindFiu
-------

libfiu, the fault injection library, and the ``fiu-run`` launcher whose
preloaded POSIX wrappers make the faults happen in a program linked with it.

Imported target: ``Fiu::Fiu``, the library with its headers (``fiu.h``,
``fiu-control.h``), which come in as system headers: its no-op macros are
not the program's to warn about.

Result variables: ``Fiu_FOUND``; ``Fiu_RUN_EXECUTABLE``, the machine's
``fiu-run``; ``Fiu_PRELOAD_DIR``, the folder of the preloaded wrappers when
they are not the machine's own (a cross build hands the target's to fiu-run).

``Fiu_ROOT``, a folder holding a libfiu as Debian's packages lay it out
(``usr/lib``, ``usr/include``, ``usr/lib/fiu``; ``tools/unpack-libfiu.sh``
unpacks another architecture's there), is then the only place searched. A
cross build searches there alone, and without it finds none: libfiu installs
outside Debian's multiarch folders, so the machine's own
``/usr/lib/libfiu.so`` would link and then fail to load.
#]=======================================================================]

include(FeatureSummary)
set_package_properties(Fiu PROPERTIES
    URL "https://blitiri.com.ar/p/libfiu/"
    DESCRIPTION "fault injection in userspace")

set(_fiu_alone OFF)
if(Fiu_ROOT OR CMAKE_CROSSCOMPILING)
    set(_fiu_alone ON)
endif()
if(_fiu_alone)
    set(_fiu_where NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(Fiu_ROOT)
        list(APPEND _fiu_where PATHS ${Fiu_ROOT}/usr)
    endif()
    find_path(Fiu_PRELOAD_DIR fiu_posix_preload.so ${_fiu_where} PATH_SUFFIXES lib/fiu)
else()
    set(_fiu_where)
    set(Fiu_PRELOAD_DIR "")
endif()
find_library(Fiu_LIBRARY fiu ${_fiu_where} PATH_SUFFIXES lib)
find_path(Fiu_INCLUDE_DIR fiu-control.h ${_fiu_where} PATH_SUFFIXES include)
# fiu-run is a shell script of the machine's, whatever the target.
find_program(Fiu_RUN_EXECUTABLE fiu-run NO_CMAKE_FIND_ROOT_PATH)

set(_fiu_required Fiu_LIBRARY Fiu_INCLUDE_DIR Fiu_RUN_EXECUTABLE)
if(_fiu_alone)
    list(APPEND _fiu_required Fiu_PRELOAD_DIR)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Fiu REQUIRED_VARS ${_fiu_required})
mark_as_advanced(Fiu_LIBRARY Fiu_INCLUDE_DIR Fiu_RUN_EXECUTABLE Fiu_PRELOAD_DIR)

if(Fiu_FOUND AND NOT TARGET Fiu::Fiu)
    add_library(Fiu::Fiu UNKNOWN IMPORTED)
    set_target_properties(Fiu::Fiu PROPERTIES
        IMPORTED_LOCATION "${Fiu_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Fiu_INCLUDE_DIR}")
endif()
unset(_fiu_alone)
unset(_fiu_where)
unset(_fiu_required)
