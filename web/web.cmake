# The browser build (emscripten): the same engine, game and window code as the desktop, with the
# web's own parts from engine/web/ and app/web/. Bullet, SDL2 and SDL2_mixer come from
# GOLDROAD_WEB_DEPS (tools/web-setup.sh builds them there); the header-only libraries from the
# system's Debian packages, offered one folder each so no other system header is seen.
set(GOLDROAD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Bullet, SDL2 and SDL2_mixer built for wasm")
option(GOLDROAD_WEB_TEST_HOOK "Expose the test hook to the page (the browser test's build only)" OFF)

set(WEB_HEADERS ${CMAKE_CURRENT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(h nlohmann toml++ CLI stb glm)
  if(NOT EXISTS /usr/include/${h})
    message(FATAL_ERROR "/usr/include/${h} is missing: run tools/web-setup.sh (it installs the Debian packages)")
  endif()
  file(CREATE_LINK /usr/include/${h} ${WEB_HEADERS}/${h} SYMBOLIC)
endforeach()
foreach(lib libBulletDynamics.a libSDL2.a libSDL2_mixer.a)
  if(NOT EXISTS ${GOLDROAD_WEB_DEPS}/lib/${lib})
    message(FATAL_ERROR "${GOLDROAD_WEB_DEPS}/lib/${lib} is missing: run tools/web-setup.sh")
  endif()
endforeach()

# The same numbers in every build: no fused multiply-adds.
set(WEB_FLAGS -fexceptions -ffp-contract=off)
add_compile_options(${WEB_FLAGS})
add_link_options(-fexceptions)

add_library(web_thirdparty INTERFACE)
# engine/web/include: <coroutine> over <experimental/coroutine>, and the GL header stand-in.
target_include_directories(web_thirdparty SYSTEM BEFORE INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/engine/web/include)
target_include_directories(web_thirdparty SYSTEM INTERFACE ${WEB_HEADERS} ${WEB_HEADERS}/stb
  ${GOLDROAD_WEB_DEPS}/include ${GOLDROAD_WEB_DEPS}/include/bullet ${GOLDROAD_WEB_DEPS}/include/SDL2)
target_link_libraries(web_thirdparty INTERFACE
  ${GOLDROAD_WEB_DEPS}/lib/libSDL2_mixer.a ${GOLDROAD_WEB_DEPS}/lib/libSDL2.a
  ${GOLDROAD_WEB_DEPS}/lib/libBulletDynamics.a ${GOLDROAD_WEB_DEPS}/lib/libBulletCollision.a
  ${GOLDROAD_WEB_DEPS}/lib/libLinearMath.a)
target_compile_definitions(web_thirdparty INTERFACE TOML_EXCEPTIONS=1)

set(GOLDROAD_VIEWS ${CMAKE_CURRENT_BINARY_DIR}/include-views)
foreach(view platform game)
  file(MAKE_DIRECTORY ${GOLDROAD_VIEWS}/${view})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${view} ${GOLDROAD_VIEWS}/${view}/${view} SYMBOLIC)
endforeach()
add_library(goldroad_platform INTERFACE)
target_include_directories(goldroad_platform INTERFACE ${GOLDROAD_VIEWS}/platform)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp app/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/app/window/|/app/main.cpp|/app/web/main.cpp|/services/CurlWebClient.cpp|/services/install_services.cpp")
add_library(goldroad_engine STATIC ${ENGINE_SOURCES})
target_include_directories(goldroad_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(goldroad_engine PUBLIC web_thirdparty)
# The game's files sit at /game in the page's file system, as a checkout would hold them.
target_compile_definitions(goldroad_engine PUBLIC GOLDROAD_SOURCE_DIR="/game" GOLDROAD_VERSION="${PROJECT_VERSION}"
  GOLDROAD_DATA_FROM_BIN="../share/goldroad" GOLDROAD_WINDOW=1)
if(GOLDROAD_WEB_TEST_HOOK)
  target_compile_definitions(goldroad_engine PUBLIC GOLDROAD_WEB_TEST_HOOK=1)
endif()

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(goldroad_game STATIC ${GAME_SOURCES})
target_include_directories(goldroad_game PUBLIC ${GOLDROAD_VIEWS}/game)
target_link_libraries(goldroad_game PUBLIC goldroad_platform web_thirdparty)

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
set(WEB_EXPORTS "['_main','_malloc','_free','_gold_web_fetch_done','_gold_web_storage_synced'")
if(GOLDROAD_WEB_TEST_HOOK)
  string(APPEND WEB_EXPORTS ",'_gold_test_query'")
endif()
string(APPEND WEB_EXPORTS "]")
add_executable(goldroad app/web/main.cpp)
set_target_properties(goldroad PROPERTIES OUTPUT_NAME goldroad SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_libraries(goldroad PRIVATE -Wl,--start-group goldroad_engine goldroad_game -Wl,--end-group)
target_link_options(goldroad PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=${WEB_EXPORTS}" "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/ids@/game/ids"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/legal@/game/legal"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(GOLDROAD_WEB_TEST_HOOK)
  target_link_options(goldroad PRIVATE "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios@/game/tests/scenarios"
    "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/tests/determinism@/game/tests/determinism")
endif()
set_property(TARGET goldroad APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/library.js)

# The page around it: the HTML, the manifest, the icon and the service worker, with the build's
# own list of files to keep offline.
file(GLOB PAGE_FILES CONFIGURE_DEPENDS web/page/*)
add_custom_command(OUTPUT ${SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_FILES} ${SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/goldroad.svg ${SITE}/icon.svg
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -P ${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_site.cmake
  DEPENDS goldroad ${PAGE_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/goldroad.svg ${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_site.cmake
  VERBATIM)
add_custom_target(site ALL DEPENDS ${SITE}/sw.js)
