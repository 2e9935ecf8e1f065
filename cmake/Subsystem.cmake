# SPDX-License-Identifier: GPL-3.0-or-later
# palvex_split_sources(<dir> <core_out> <ui_out>)
#
# The sources of <dir> (relative to the current source directory): its own
# files are the Core ones, those under <dir>/ui/ the window ones.
function(palvex_split_sources dir core_out ui_out)
  get_filename_component(base "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB core CONFIGURE_DEPENDS "${base}/*.cpp" "${base}/*.h" "${base}/*.qrc")
  file(GLOB ui CONFIGURE_DEPENDS "${base}/ui/*.cpp" "${base}/ui/*.h" "${base}/ui/*.qrc")
  set(${core_out} ${core} PARENT_SCOPE)
  set(${ui_out} ${ui} PARENT_SCOPE)
endfunction()

# palvex_subsystem(<name> [LINKS <libs>...] [UI_LINKS <libs>...])
#
# The two static libraries of src/<name>: palvex_<name> of the format and
# model code in the folder itself, a Core target (CoreOnly.cmake), and
# palvex_<name>_ui of the windows under ui/, which links palvex_<name>.
function(palvex_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;UI_LINKS")
  palvex_split_sources(. core_sources ui_sources)
  set(core palvex_${name})
  if(core_sources)
    add_library(${core} STATIC ${core_sources})
    target_link_libraries(${core} PUBLIC Qt6::Core ${arg_LINKS})
    palvex_core_only(${core})
  endif()
  if(ui_sources)
    add_library(${core}_ui STATIC ${ui_sources})
    if(TARGET ${core})
      target_link_libraries(${core}_ui PUBLIC ${core})
    endif()
    target_link_libraries(${core}_ui PUBLIC Qt6::Widgets ${arg_UI_LINKS})
  endif()
endfunction()
