# Every folder of the game is one module: an OBJECT library whose sources are
# the .cpp files below it. Components register themselves with the engine's
# type registry from static initialisers, so an executable must link every
# object file of every module it uses; game_link_modules() does that by
# linking the whole dependency closure directly (object libraries only hand
# their objects to direct dependents).

define_property(GLOBAL PROPERTY GAME_MODULES BRIEF_DOCS "modules" FULL_DOCS "all game modules")

# Precompiled headers: the heavy headers nearly every file includes (the
# standard library, nlohmann/json, glm, fmt, the engine core, GoogleTest for the
# tests) are compiled once per group of targets that share compile flags: one
# for all modules, one for all tests, one for all benchmarks. The first target
# of a group builds the header, the others reuse it, so adding a game adds no
# header compile. GAME_PCH=OFF builds without them.
option(GAME_PCH "Precompile the heavy headers once per group of targets" ON)

if(GAME_PCH)
  # ccache caches compiles that use a precompiled header only with these.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros"
        ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

# game_pch(target group header): `header` is relative to the source root.
function(game_pch target group header)
  if(NOT GAME_PCH)
    return()
  endif()
  get_property(host GLOBAL PROPERTY GAME_PCH_HOST_${group})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    # By its absolute path: the compiled header then differs between checkouts,
    # so a compiler cache shared by two checkouts never hands one the other's
    # header (whose files another checkout may have changed).
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/${header}")
    set_property(GLOBAL PROPERTY GAME_PCH_HOST_${group} ${target})
  endif()
endfunction()

# game_module(NAME DIR DEPS dep1 dep2 ... LIBS lib1 lib2 ...)
function(game_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;LIBS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${M_DIR}/*.cpp")
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_LIBS})
  set_property(TARGET ${name} PROPERTY GAME_DEPS ${M_DEPS})
  game_pch(${name} modules cmake/pch/modules.h)
  set_property(GLOBAL APPEND PROPERTY GAME_MODULES ${name})
endfunction()

function(_game_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps TARGET ${m} PROPERTY GAME_DEPS)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_link_modules(target mod1 mod2 ...): links the modules and all they need.
function(game_link_modules target)
  _game_closure(all ${ARGN})
  foreach(m ${all})
    target_link_libraries(${target} PRIVATE ${m})
  endforeach()
endfunction()

# game_all_modules(out): every module defined so far.
function(game_all_modules out)
  get_property(mods GLOBAL PROPERTY GAME_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# game_link_all(target): links every module through one shared library. The
# test and benchmark executables use it instead of each carrying a copy of
# every object file (a shared library keeps all of its objects, so the
# self-registered types are all there too).
function(game_link_all target)
  if(NOT TARGET game_modules)
    game_all_modules(mods)
    set(stub "${CMAKE_BINARY_DIR}/game_modules_stub.cpp")
    if(NOT EXISTS "${stub}")
      file(WRITE "${stub}" "// Every module's objects are linked into this library.\n")
    endif()
    add_library(game_modules SHARED "${stub}")
    foreach(m ${mods})
      target_link_libraries(game_modules PUBLIC ${m})
    endforeach()
  endif()
  target_link_libraries(${target} PRIVATE game_modules)
endfunction()
