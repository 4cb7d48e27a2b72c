# Each library of src shows its headers, and only them, to itself and to the
# targets that link it: the headers of the folders its sources lie in are
# linked into a folder of the build under their path from src, and that folder
# is the library's include directory. An include of a library the target does
# not link (a higher layer, another feature's windows) then fails to compile,
# so the build holds the layers the include-layer test lists.

# torvenix_public_headers(<target>): the include folder of one library.
function(torvenix_public_headers target)
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    file(REMOVE_RECURSE "${root}")
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(src "${CMAKE_SOURCE_DIR}/src")
    set(folders "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
        cmake_path(GET source PARENT_PATH folder)
        cmake_path(IS_PREFIX src "${folder}" NORMALIZE in_source)
        if(in_source)
            list(APPEND folders "${folder}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(folder IN LISTS folders)
        file(RELATIVE_PATH relative "${src}" "${folder}")
        file(GLOB headers CONFIGURE_DEPENDS "${folder}/*.h")
        file(MAKE_DIRECTORY "${root}/${relative}")
        foreach(header IN LISTS headers)
            cmake_path(GET header FILENAME name)
            file(CREATE_LINK "${header}" "${root}/${relative}/${name}" SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# torvenix_public_headers_below(<folder>): every library and program defined in
# the folder and below it.
function(torvenix_public_headers_below folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|EXECUTABLE)$")
            torvenix_public_headers(${target})
        endif()
    endforeach()
    get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        torvenix_public_headers_below("${child}")
    endforeach()
endfunction()
