# The Qt 6 desktop backend. The shell itself never includes Qt; only this library and apps/ do.
find_package(Qt6 6.4 REQUIRED COMPONENTS Quick)
set(CMAKE_AUTOMOC ON)
vexa_library(vexa_qt DIRS platform/qt DEPS vexa_engine Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Quick
  Qt6::WebEngineWidgets Qt6::WebChannel)
# The page channel's scripts, injected into every page the web view opens.
qt_add_resources(vexa_qt vexa_qt_scripts PREFIX "/vexa/js"
  BASE "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js"
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/pageBootstrap.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/channelRelay.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/js/consoleLines.js")

# Sound: Qt Multimedia, and the codecs and sound server clients it brings, belong to the
# sound module alone, which the shell opens at its first sound (QtAudio.h). Its code is
# compiled once, for the module and for the Qt backend's tests.
set(vexa_audio_dir "${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/audio")
add_library(vexa_qt_multimedia OBJECT "${vexa_audio_dir}/QtMultimediaAudio.cpp")
target_include_directories(vexa_qt_multimedia PUBLIC "${vexa_audio_dir}" "${CMAKE_CURRENT_SOURCE_DIR}/platform")
target_link_libraries(vexa_qt_multimedia PUBLIC Qt6::Multimedia)
add_library(vexa_audio MODULE "${vexa_audio_dir}/AudioModuleEntry.cpp")
target_link_libraries(vexa_audio PRIVATE vexa_qt_multimedia)
# The entry point is all the module exports: its classes never meet a copy of them elsewhere.
set_target_properties(vexa_qt_multimedia vexa_audio PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set_target_properties(vexa_audio PROPERTIES OUTPUT_NAME vexa-audio)
target_compile_definitions(vexa_qt PUBLIC VEXA_AUDIO_MODULE_FILE="$<TARGET_FILE_NAME:vexa_audio>")
