# Which folder may include which (docs/architecture.md), enforced by the compiler.
# Each folder's headers are seen through a view in the build tree, include-views/<name>/: links to its headers
# and, beside them, to the views of the folders it may include. A target's include root, include-roots/<target>/,
# holds only its own folder's view and the views that folder may include, so an include of any other folder does
# not compile; a header of an allowed folder still finds its own includes, as quoted includes are looked up
# beside the including header first. Regenerated on every configure (new headers re-run it).
set(ORVANTA_VIEWS ${PROJECT_BINARY_DIR}/include-views)
set(ORVANTA_ROOTS ${PROJECT_BINARY_DIR}/include-roots)
# Removes links only, never what they point at.
file(REMOVE_RECURSE ${ORVANTA_VIEWS} ${ORVANTA_ROOTS})

# orvanta_folder(<name> <source folder> [MAY_INCLUDE <name>...]): a folder whose headers are included as
# "<name>/<path>".
function(orvanta_folder name dir)
    cmake_parse_arguments(arg "" "" "MAY_INCLUDE" ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/${dir})
    set(view ${ORVANTA_VIEWS}/${name})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${source} ${source}/*.h)
    set(subfolders .)
    foreach(header ${headers})
        get_filename_component(sub ${header} DIRECTORY)
        if(sub)
            list(APPEND subfolders ${sub})
        endif()
        file(MAKE_DIRECTORY ${view}/${sub})
        file(CREATE_LINK ${source}/${header} ${view}/${header} SYMBOLIC)
    endforeach()
    list(REMOVE_DUPLICATES subfolders)
    # Beside every header: its own folder and the folders it may include, by their names.
    foreach(sub ${subfolders})
        file(MAKE_DIRECTORY ${view}/${sub})
        file(RELATIVE_PATH up ${view}/${sub} ${ORVANTA_VIEWS})
        if(NOT up)
            set(up .)
        endif()
        foreach(linked ${name} ${arg_MAY_INCLUDE})
            file(CREATE_LINK ${up}/${linked} ${view}/${sub}/${linked} SYMBOLIC)
        endforeach()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY orvanta_folders ${name})
    set_property(GLOBAL PROPERTY orvanta_may_include_${name} ${arg_MAY_INCLUDE})
endfunction()

# orvanta_layer(<target> <folder name> | ALL): the target's include root: its folder and what that may include;
# ALL (tests, benchmarks, fuzzers, which sit above every layer) sees every folder.
function(orvanta_layer target folder)
    if(folder STREQUAL "ALL")
        get_property(folders GLOBAL PROPERTY orvanta_folders)
    else()
        get_property(known GLOBAL PROPERTY orvanta_folders)
        if(NOT folder IN_LIST known)
            message(FATAL_ERROR "orvanta_layer(${target}): no folder named ${folder} in cmake/OrvantaLayers.cmake")
        endif()
        get_property(allowed GLOBAL PROPERTY orvanta_may_include_${folder})
        set(folders ${folder} ${allowed})
    endif()
    set(root ${ORVANTA_ROOTS}/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(linked ${folders})
        file(CREATE_LINK ${ORVANTA_VIEWS}/${linked} ${root}/${linked} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
endfunction()

# The table. Nothing includes upwards; common/ and sound/ are the bottom.
orvanta_folder(common common)
orvanta_folder(sound sound)
orvanta_folder(backend backend MAY_INCLUDE common)
orvanta_folder(engines engines MAY_INCLUDE backend common)
orvanta_folder(server server MAY_INCLUDE backend engines common)
orvanta_folder(devserver tools/devserver MAY_INCLUDE server backend common)
orvanta_folder(audio-host audio-host MAY_INCLUDE sound)
orvanta_folder(support app/support MAY_INCLUDE common)
orvanta_folder(records app/records MAY_INCLUDE support)
orvanta_folder(services app/services MAY_INCLUDE support backend engines common)
orvanta_folder(translation app/translation MAY_INCLUDE services support common)
orvanta_folder(control app/control MAY_INCLUDE services support backend common)
orvanta_folder(audio app/audio MAY_INCLUDE control translation support sound)
orvanta_folder(MainWindow app/MainWindow MAY_INCLUDE control records support common)
orvanta_folder(subtitles app/subtitles MAY_INCLUDE control support)
orvanta_folder(main app/main
    MAY_INCLUDE MainWindow subtitles audio control records services translation support common)
