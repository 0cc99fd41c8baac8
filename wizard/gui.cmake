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
  ${CMAKE_CURRENT_SOURCE_DIR}/qt*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/qt*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.qrc)

add_library(tamrix_wizard STATIC ${TAMRIX_WIZARD_SOURCES})
target_include_directories(tamrix_wizard PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tamrix_wizard PUBLIC tamrix_core Qt6::Widgets)
# The .ui files sit next to their classes; the resources keep their own folder.
set_target_properties(tamrix_wizard PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(tamrix ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(tamrix PRIVATE tamrix_wizard)
if(WIN32)
  set_target_properties(tamrix PROPERTIES WIN32_EXECUTABLE ON)
endif()
