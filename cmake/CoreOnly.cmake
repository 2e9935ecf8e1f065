# SPDX-License-Identifier: GPL-3.0-or-later
# Core targets hold the format and model code: they link Qt Core alone and
# include no header of Qt's display modules in any spelling (<QWidget>,
# <QtWidgets/QWidget>, <qwidget.h>, <QtGui>, ...) and no window header of the
# project (a path with ui/ in it). palvex_core_only(<target>) checks the
# target's sources when CMake configures, and again at build time whenever
# one of them changes; a Core target that links a display module or a
# Widgets library of the project is refused at the end of the configuration.
#
# Run as a script (cmake -P) it is the build-time check of one target:
#   -DPALVEX_CORE_TARGET=<target> -DPALVEX_CORE_SOURCES=<file listing the sources>
#   -DPALVEX_DISPLAY_HEADERS=<file listing the display headers>

# The Qt modules that need a display; the header names of those installed
# are refused, and so is any include under their directories.
set(PALVEX_DISPLAY_MODULES Gui Widgets PrintSupport Multimedia MultimediaWidgets OpenGL
                           OpenGLWidgets)

# Refuses the first source of paths that includes a display header.
# Expects _palvex_display_<name> defined for every display header name.
function(_palvex_refuse_display_includes target)
  list(JOIN PALVEX_DISPLAY_MODULES "|" modules)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      continue()
    endif()
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"]([^>\"]+)[>\"])")
        continue()
      endif()
      set(written "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      get_filename_component(name "${included}" NAME)
      if(included MATCHES "^Qt(${modules})(/|$)" OR included MATCHES "(^|/)ui/"
         OR DEFINED "_palvex_display_${name}")
        message(FATAL_ERROR
          "${path}: ${target} is built on Qt Core alone and may not include ${written}. "
          "Windows and what draws go to the Widgets library under ui/.")
      endif()
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS "${PALVEX_DISPLAY_HEADERS}" names)
  foreach(name IN LISTS names)
    set("_palvex_display_${name}" 1)
  endforeach()
  file(STRINGS "${PALVEX_CORE_SOURCES}" sources)
  _palvex_refuse_display_includes(${PALVEX_CORE_TARGET} ${sources})
  return()
endif()

# The header names of the installed display modules, less any that Qt Core
# has too.
get_target_property(_palvex_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(_palvex_qt_headers "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}")
set(_palvex_core_names)
foreach(dir IN LISTS _palvex_core_dirs)
  if(dir MATCHES "/QtCore$")
    file(GLOB names LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
    list(APPEND _palvex_core_names ${names})
  endif()
endforeach()
set(_palvex_display_names)
foreach(module IN LISTS PALVEX_DISPLAY_MODULES)
  set(dir "${_palvex_qt_headers}/Qt${module}")
  if(IS_DIRECTORY "${dir}")
    file(GLOB names LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
    list(APPEND _palvex_display_names ${names})
  endif()
endforeach()
list(REMOVE_DUPLICATES _palvex_display_names)
list(REMOVE_ITEM _palvex_display_names ${_palvex_core_names})
if(NOT _palvex_display_names)
  message(FATAL_ERROR "No Qt display headers under ${_palvex_qt_headers}: cannot check the Core targets")
endif()
foreach(name IN LISTS _palvex_display_names)
  set("_palvex_display_${name}" 1)
endforeach()
set(PALVEX_DISPLAY_HEADERS_FILE "${CMAKE_BINARY_DIR}/palvex-display-headers.txt")
list(JOIN _palvex_display_names "\n" _palvex_text)
file(CONFIGURE OUTPUT "${PALVEX_DISPLAY_HEADERS_FILE}" CONTENT "${_palvex_text}\n" @ONLY)
set(PALVEX_CORE_ONLY_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(palvex_core_only target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(paths)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND paths "${path}")
  endforeach()
  _palvex_refuse_display_includes(${target} ${paths})

  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}-core-sources.txt")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}-core-only.stamp")
  list(JOIN paths "\n" text)
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${text}\n" @ONLY)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -DPALVEX_CORE_TARGET=${target}
            "-DPALVEX_CORE_SOURCES=${list_file}"
            "-DPALVEX_DISPLAY_HEADERS=${PALVEX_DISPLAY_HEADERS_FILE}"
            -P "${PALVEX_CORE_ONLY_SCRIPT}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${paths} "${list_file}" "${PALVEX_DISPLAY_HEADERS_FILE}" "${PALVEX_CORE_ONLY_SCRIPT}"
    COMMENT "Checking that ${target} includes no display header"
    VERBATIM)
  add_custom_target(${target}_core_only DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_core_only)
  set_property(GLOBAL APPEND PROPERTY PALVEX_CORE_TARGETS ${target})
endfunction()

# The libraries a target links, and theirs, through the project's own targets.
function(_palvex_linked_libraries target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(linked ${current} LINK_LIBRARIES)
    if(NOT linked)
      continue()
    endif()
    foreach(lib IN LISTS linked)
      if(lib IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${lib})
      if(lib MATCHES "^palvex" AND TARGET ${lib})
        list(APPEND todo ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_palvex_refuse_display_links)
  get_property(targets GLOBAL PROPERTY PALVEX_CORE_TARGETS)
  list(JOIN PALVEX_DISPLAY_MODULES "|" modules)
  foreach(target IN LISTS targets)
    _palvex_linked_libraries(${target} linked)
    foreach(lib IN LISTS linked)
      if(lib MATCHES "^Qt6?::(${modules})$" OR lib MATCHES "^palvex.*_ui$")
        message(FATAL_ERROR "${target} is built on Qt Core alone and may not link ${lib}.")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _palvex_refuse_display_links)
