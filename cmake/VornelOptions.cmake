# Compiler settings shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(VORNEL_WERROR)
    add_compile_options(-Werror)
endif()
if(VORNEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VORNEL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(VORNEL_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Qt defines that catch common mistakes.
add_compile_definitions(
    QT_NO_CAST_FROM_ASCII
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Project C++ code also gets -Wold-style-cast (not C sources of the engine).
set(VORNEL_CXX_ONLY_WARNINGS $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)

# vornel_library(<name> [DEPS libs...]): a static library of every .cpp/.h in
# the calling folder (not its subfolders), with src/ as include root.
function(vornel_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/(main|cli_main)\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/m1engine/include)
    target_compile_options(${name} PRIVATE ${VORNEL_CXX_ONLY_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
