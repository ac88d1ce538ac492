# The web build: the same game, scenes and assets, compiled with emscripten into a static site
# (index.html, polygem.js, polygem.wasm, polygem.data). Configured by tools/web/build.sh:
#   POLYGEM_WEB_PREFIX  the libraries built by tools/web/build-deps.sh
#   POLYGEM_WEB_ASSETS  the assets folder of a desktop build (the generator runs on the host)
set(POLYGEM_WEB_PREFIX "" CACHE PATH "Libraries built with emscripten (tools/web/build-deps.sh)")
set(POLYGEM_WEB_ASSETS "" CACHE PATH "Assets folder made by a desktop build")
if(NOT EXISTS "${POLYGEM_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "POLYGEM_WEB_PREFIX must name the folder made by tools/web/build-deps.sh")
endif()
if(NOT EXISTS "${POLYGEM_WEB_ASSETS}/Sprites")
  message(FATAL_ERROR "POLYGEM_WEB_ASSETS must name the assets folder of a desktop build")
endif()

set(P ${POLYGEM_WEB_PREFIX})
set(POLYGEM_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/web)

# nlohmann-json is header-only: its Debian headers, alone in a folder of their own (the host's
# /usr/include must not be searched by emscripten).
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/include)

# Every library by its full path: emscripten's ports are frozen and a -l name would ask for one.
add_library(polygem_web_libs INTERFACE)
target_include_directories(polygem_web_libs SYSTEM INTERFACE
  ${P}/include/SDL2 ${P}/include ${CMAKE_BINARY_DIR}/include)
target_link_libraries(polygem_web_libs INTERFACE
  ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2_image.a
  ${P}/lib/libSDL2.a ${P}/lib/libhogweed.a ${P}/lib/libnettle.a)
# -fexceptions: the catches that keep bad outside data from stopping the game (Json::ReadRecord,
# a reply handler that throws in Http::Common::Deliver) work as on the desktop.
# -Oz -flto: the smallest program to download (the game's work in a frame stays well under a
# millisecond); link-time optimisation drops and merges code across the game's libraries. The
# link is -Os: -Oz there would also pick emscripten's size-optimised C library, whose byte-wise
# memcpy slows the start (sprites and sounds are copied about), for little size.
target_compile_options(polygem_web_libs INTERFACE -fexceptions -Oz -flto)
target_compile_definitions(polygem_web_libs INTERFACE POLYGEM_NO_THREADS=1)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/net/Http.cpp$")  # the page's Fetch instead
set(POLYGEM_WARNINGS -Wall -Wextra)

add_library(polygem_platform STATIC ${PLATFORM_SOURCES} ${WEB_SOURCES})
target_include_directories(polygem_platform PUBLIC src common)
target_compile_options(polygem_platform PRIVATE ${POLYGEM_WARNINGS})
target_link_libraries(polygem_platform PUBLIC polygem_web_libs)

add_library(polygem_game STATIC ${GAME_SOURCES})
target_compile_options(polygem_game PRIVATE ${POLYGEM_WARNINGS})
target_link_libraries(polygem_game PUBLIC polygem_platform)

add_library(polygem_app STATIC ${APP_SOURCES})
target_compile_options(polygem_app PRIVATE ${POLYGEM_WARNINGS})
target_link_libraries(polygem_app PUBLIC polygem_game)
target_compile_definitions(polygem_app PUBLIC POLYGEM_DEFAULT_ASSETS="/assets")

# emcc's optimiser runs on node and needs Debian's node modules, which node does not search.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_executable(polygem src/app/main.cpp)
target_compile_options(polygem PRIVATE ${POLYGEM_WARNINGS})
target_link_libraries(polygem PRIVATE polygem_app)
set_target_properties(polygem PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${POLYGEM_WEB_SITE})

# Link options go through a response file: CMake would mangle the "$" of the library names.
# GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0: the game's renderer uses no WebGL extension beyond
# the ones emscripten always turns on, so the start does not enable every one the browser offers
# (about 20-30 ms of the first frame's start on the main thread).
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${POLYGEM_WEB_ASSETS}/*)
set(WEB_LINK_RSP ${CMAKE_BINARY_DIR}/web-link.rsp)
file(WRITE ${WEB_LINK_RSP} "\
-fexceptions -Os -flto -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1 -sFETCH=1 \
-lGL -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sENVIRONMENT=web \
-sEXPORTED_FUNCTIONS=[\"_main\",\"_polygem_state\",\"_polygem_locate\",\"_polygem_world_to_canvas\"] -sEXPORTED_RUNTIME_METHODS=[\"UTF8ToString\",\"ccall\"] \
'-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]' \
--pre-js ${WEB_DIR}/polygem-pre.js \
--preload-file ${POLYGEM_WEB_ASSETS}@/assets --exclude-file ${POLYGEM_WEB_ASSETS}/Icons\n")
target_link_options(polygem PRIVATE "@${WEB_LINK_RSP}")
set_property(TARGET polygem APPEND PROPERTY LINK_DEPENDS ${WEB_LINK_RSP} ${WEB_DIR}/polygem-pre.js ${WEB_ASSET_FILES})

# The page around the game, stamped with the build (tools/web/site.py): the page, the service
# worker, the manifest, the icons (the game itself does not load them: they stay out of its data)
# and the backdrop.
set(WEB_PAGE_SOURCES ${WEB_DIR}/index.html ${WEB_DIR}/sw.js ${WEB_DIR}/manifest.webmanifest ${WEB_DIR}/site.py)
add_custom_command(
  OUTPUT ${POLYGEM_WEB_SITE}/index.html ${POLYGEM_WEB_SITE}/sw.js ${POLYGEM_WEB_SITE}/manifest.webmanifest
  COMMAND python3 ${WEB_DIR}/site.py ${POLYGEM_WEB_SITE} ${WEB_DIR} ${POLYGEM_WEB_ASSETS}
  DEPENDS polygem ${WEB_PAGE_SOURCES} ${WEB_ASSET_FILES}
  COMMENT "Writing the web page")
add_custom_target(polygem_web_page ALL DEPENDS ${POLYGEM_WEB_SITE}/index.html)
