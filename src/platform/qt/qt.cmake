# The Qt 6 desktop backend. The shell itself never includes Qt; only this library and apps/ do.
find_package(Qt6 6.4 REQUIRED COMPONENTS Quick)
set(CMAKE_AUTOMOC ON)
vexa_library(vexa_qt DIRS platform/qt DEPS vexa_engine Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Quick
  Qt6::WebEngineWidgets Qt6::WebChannel Qt6::Multimedia)
# The page channel's scripts, injected into every page the web view opens.
qt_add_resources(vexa_qt vexa_qt_scripts PREFIX "/vexa/js"
  BASE "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js"
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/pageBootstrap.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/channelRelay.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/consoleLines.js")
