# The shell: one library per folder, vexa_<folder>, on the engine and the
# shell folders it names. Its headers are included with their folder
# ("app/CMain.h"), so an include line shows which library it reaches.
# Adding a folder is one line here, below the folders it uses.
vexa_shell_folder(utils)
# Below the controller, which measures the screen through it; it reaches the
# managers above through layout/LayoutHost.h.
vexa_shell_folder(layout DEPS utils)
vexa_shell_folder(app DEPS layout utils)
# The ad providers and the managers that run them, on the controller.
vexa_shell_folder(ads DEPS app layout utils)
vexa_shell_folder(widgets DEPS app layout utils)
# The native buttons over the page; the bridge switches them.
vexa_shell_folder(overlay DEPS widgets ads app layout utils)
vexa_shell_folder(webhost DEPS overlay app ads utils)
vexa_shell_folder(achievements DEPS app utils)
# The back key's questions and the focus calls, over the page and the overlay.
vexa_shell_folder(backkey DEPS webhost overlay widgets app utils)
# Boots the shell: links every folder above.
vexa_shell_root(shell)

# Per-build configuration values of the shell, compiled in as the defaults of every
# game's configuration (platform/GameConfig.h); a game's manifest, vexa.json, replaces them.
# Empty: the home page bundled with the shell, found at run time from where the shell lies.
set(VEXA_HOME_PAGE "" CACHE STRING "Address of the maker's home page of games, loaded by the home button")
# A build folder configured earlier cached the source tree's home page, which an installed
# or packaged shell would then name; it goes back to the default.
if(VEXA_HOME_PAGE STREQUAL "file://${CMAKE_SOURCE_DIR}/games/home/index.html")
  set_property(CACHE VEXA_HOME_PAGE PROPERTY VALUE "")
endif()
set(VEXA_MAKER_SITE "https://vexa.games" CACHE STRING "Address of the maker's web site (\"velmoralink\")")
set(VEXA_MORE_GAMES_LINK "https://vexa.games/games" CACHE STRING "Address of the maker's list of games")
set(VEXA_GAME_NAME "Vexa Demo" CACHE STRING "Name of the game")
set(VEXA_GATHER_INFO_API_URL "https://vexa.games/api/gather" CACHE STRING "Endpoint for gathering user information")
# The ad network's published test identifiers: they never serve paid ads.
set(VEXA_ADMOB_APP_ID "ca-app-pub-3940256099942544~3347511713" CACHE STRING "Ad network application id")
set(VEXA_ADMOB_BANNER_ID "ca-app-pub-3940256099942544/6300978111" CACHE STRING "Banner ad-unit id")
set(VEXA_ADMOB_INTERSTITIAL_ID "ca-app-pub-3940256099942544/1033173712" CACHE STRING "Interstitial ad-unit id")
set(VEXA_ADMOB_TEST_DEVICE_ID "5EC4A0B2D9C1F6E8A7B3C2D1E0F9A8B7" CACHE STRING
    "Device that receives test ads: 32 upper-case hexadecimal digits")
set(VEXA_FACEBOOKADS_BANNER_ID "000000000000000_000000000000001" CACHE STRING "Second ad network's banner id")
set(VEXA_FACEBOOKADS_INTERSTITIAL_ID "000000000000000_000000000000002" CACHE STRING "Second ad network's interstitial id")
set(VEXA_ACHIEVEMENTS_ID_WELCOME "CgkIvexa2024EAIQAQ" CACHE STRING "Achievement id: welcome")
set(VEXA_ACHIEVEMENTS_ID_BEGINNER "CgkIvexa2024EAIQAg" CACHE STRING "Achievement id: beginner")
set(VEXA_ACHIEVEMENTS_ID_INTERMEDIATE "CgkIvexa2024EAIQAw" CACHE STRING "Achievement id: intermediate")
set(VEXA_ACHIEVEMENTS_ID_ADVANCED "CgkIvexa2024EAIQBA" CACHE STRING "Achievement id: advanced")
set(VEXA_ACHIEVEMENTS_ID_MASTER "CgkIvexa2024EAIQBQ" CACHE STRING "Achievement id: master")
set(VEXA_ACHIEVEMENTS_ID_FAST "CgkIvexa2024EAIQBg" CACHE STRING "Achievement id: fast")
set(VEXA_LEADERBOARD_ID_BEGINNER "CgkIvexa2024EAIQBw" CACHE STRING "Leaderboard id: beginner")
set(VEXA_LEADERBOARD_ID_INTERMEDIATE "CgkIvexa2024EAIQCA" CACHE STRING "Leaderboard id: intermediate")
set(VEXA_LEADERBOARD_ID_ADVANCED "CgkIvexa2024EAIQCQ" CACHE STRING "Leaderboard id: advanced")

# A value that breaks its stated form is a build error, not a surprise on a device.
if(NOT VEXA_ADMOB_TEST_DEVICE_ID MATCHES "^[0-9A-F]+$")
  message(FATAL_ERROR "VEXA_ADMOB_TEST_DEVICE_ID must be upper-case hexadecimal digits")
endif()
string(LENGTH "${VEXA_ADMOB_TEST_DEVICE_ID}" vexa_length)
if(NOT vexa_length EQUAL 32)
  message(FATAL_ERROR "VEXA_ADMOB_TEST_DEVICE_ID must have 32 digits")
endif()
foreach(vexa_id IN ITEMS WELCOME BEGINNER INTERMEDIATE ADVANCED MASTER FAST)
  string(LENGTH "${VEXA_ACHIEVEMENTS_ID_${vexa_id}}" vexa_length)
  if(NOT vexa_length EQUAL 18)
    message(FATAL_ERROR "VEXA_ACHIEVEMENTS_ID_${vexa_id} must have 18 characters")
  endif()
endforeach()
foreach(vexa_name IN ITEMS HOME_PAGE MAKER_SITE MORE_GAMES_LINK GAME_NAME GATHER_INFO_API_URL ADMOB_APP_ID
        ADMOB_BANNER_ID ADMOB_INTERSTITIAL_ID FACEBOOKADS_BANNER_ID FACEBOOKADS_INTERSTITIAL_ID)
  if(VEXA_${vexa_name} MATCHES "[\"\\\\]")
    message(FATAL_ERROR "VEXA_${vexa_name} must not contain double quotes or backslashes")
  endif()
endforeach()

configure_file("${CMAKE_CURRENT_SOURCE_DIR}/app/ShellConfig.h.in" "${CMAKE_CURRENT_BINARY_DIR}/generated/ShellConfig.h" @ONLY)
# The build values are the defaults of every game's configuration (platform/GameConfig.h).
target_include_directories(vexa_platform PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/generated")

# Clang up to 16 cannot emit the function-sanitizer prologue of a coroutine
# ("Cannot represent a difference across sections"); the installer routine's
# file goes without that one check under the sanitizer builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
  set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/webhost/CWebView.cpp" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=function")
endif()
