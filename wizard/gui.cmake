# The desktop forms: a static library that the program and the GUI tests link.
# GLOBAL: the test folders link Qt6::Widgets too.
find_package(Qt6 REQUIRED COMPONENTS Widgets GLOBAL)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

file(GLOB TAMRIX_WIZARD_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/tamrixmgr1*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tamrixmgr1*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/tamrixmgr1*.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/choosecard*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/choosecard*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/choosecard*.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/choosedrive*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/choosedrive*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/choosedrive*.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/qt*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/qt*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.qrc)

if(WIN32)
  # Drive A: is the system's own there; the chooser is not needed.
  list(FILTER TAMRIX_WIZARD_SOURCES EXCLUDE REGEX "/choosedrive[^/]*$")
endif()

add_library(tamrix_wizard STATIC ${TAMRIX_WIZARD_SOURCES})
target_include_directories(tamrix_wizard PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tamrix_wizard PUBLIC tamrix_core Qt6::Widgets)
# The .ui files sit next to their classes; the resources keep their own folder.
set_target_properties(tamrix_wizard PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(tamrix ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(tamrix PRIVATE tamrix_wizard)
if(WIN32)
  set_target_properties(tamrix PROPERTIES WIN32_EXECUTABLE ON)
  # The program starts from its folder alone: windeployqt puts the Qt DLLs
  # and plugins beside it (gzip.dll is already there), then the DLLs they
  # need from the MinGW folder follow.
  if(TARGET Qt6::windeployqt)
    set(TAMRIX_WINDEPLOYQT $<TARGET_FILE:Qt6::windeployqt>)
  else()
    get_target_property(qt_qmake Qt6::qmake IMPORTED_LOCATION)
    get_filename_component(qt_bin ${qt_qmake} DIRECTORY)
    find_program(TAMRIX_WINDEPLOYQT NAMES windeployqt6 windeployqt HINTS ${qt_bin} REQUIRED)
  endif()
  get_filename_component(mingw_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
  find_program(TAMRIX_OBJDUMP NAMES objdump x86_64-w64-mingw32-objdump HINTS ${mingw_bin} REQUIRED)
  add_custom_command(TARGET tamrix POST_BUILD
    COMMAND ${TAMRIX_WINDEPLOYQT} --no-translations --compiler-runtime $<TARGET_FILE:tamrix>
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tamrix> -DFROM=${mingw_bin} -DOBJDUMP=${TAMRIX_OBJDUMP}
            -P ${PROJECT_SOURCE_DIR}/cmake/copy_runtime_dlls.cmake
    COMMENT "Putting the Qt and runtime DLLs beside the program"
    VERBATIM)
  add_dependencies(tamrix gzip)
endif()
