set(CMAKE_AUTOMOC ON)
vexa_library(vexa_qt DIRS platform/qt DEPS vexa_shell Qt6::Core Qt6::Gui Qt6::Widgets Qt6::WebEngineWidgets Qt6::WebChannel Qt6::Multimedia)
