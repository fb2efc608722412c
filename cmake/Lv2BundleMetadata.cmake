# Mends the Turtle files of the LV2 bundle after the framework has written them (a post-build step of Vorzel_LV2), so
# that the bundle validates against the LV2 specifications (lv2_validate, tests/scripts/lv2-metadata.sh):
#
# manifest.ttl  - gets the plug-in's version. LV2 tells installed bundles of one plug-in apart by lv2:minorVersion and
#                 lv2:microVersion (hosts should load only the newest, say of one installed by the package and one in
#                 ~/.lv2); in the manifest, a host has them when it discovers the bundle, before it reads the
#                 plug-in's data. The framework writes them into dsp.ttl only.
#               - loses the presets without a name. The framework writes one preset per program; ours has a single
#                 unnamed program, which hosts would list as a preset with an empty name that does nothing. Should a
#                 named preset remain, the property its state sets (<URI:Program>) is defined, as validation wants.
# dsp.ttl       - declares the plug-in a doap:Project, the class doap:maintainer and doap:release belong to.
#               - loses lv2:portProperty on parameters: port properties belong to ports, and these parameters are
#                 patch parameters (their scale points stay).
# ui.ttl        - ui:noUserResize is a feature, not extension data; opts:interface is extension data, not a feature:
#                 each is taken out of the list it does not belong in (it stays in the other).
#
# Each step looks for the framework's own lines and leaves a file as it is when they are not there, so running it
# twice changes nothing.
#
#   cmake -DBUNDLE=<Vorzel.lv2 folder> -DURI=<plug-in URI> -DMINOR=<n> -DMICRO=<n> -P Lv2BundleMetadata.cmake
foreach(variable BUNDLE URI MINOR MICRO)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

# Reads <bundle>/<name> into <variable>; fails unless it declares each prefix given.
function(read_ttl name variable)
    set(file "${BUNDLE}/${name}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "${file} is missing: the framework has not written the bundle")
    endif()
    file(READ "${file}" text)
    foreach(prefix IN LISTS ARGN)
        if(NOT text MATCHES "@prefix ${prefix}: +<")
            message(FATAL_ERROR "${file} does not declare the ${prefix}: prefix")
        endif()
    endforeach()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Writes <variable> back to <bundle>/<name> when it changed (file times only move when something was mended).
function(write_ttl name variable)
    file(READ "${BUNDLE}/${name}" old)
    if(NOT old STREQUAL "${${variable}}")
        file(WRITE "${BUNDLE}/${name}" "${${variable}}")
        message(STATUS "LV2 metadata: mended ${name}")
    endif()
endfunction()

# Takes <object> out of the object list of <predicate> in <variable>, written as the framework writes lists: the
# predicate on a line of its own, then one object a line, each but the last followed by " ,". A list left empty
# goes with its predicate.
function(drop_object variable predicate object)
    set(text "${${variable}}")
    string(REGEX MATCH "\n\t${predicate}\n(\t\t[^\n]* ,\n)*\t\t[^\n]* [;.]\n" list "${text}")
    if(NOT list)
        return()
    endif()
    set(mended "${list}")
    string(REPLACE "\n\t\t${object} ,\n" "\n" mended "${mended}")                          # first or in between
    string(REGEX REPLACE " ,\n\t\t${object} ([;.])\n$" " \\1\n" mended "${mended}")         # last
    string(REGEX REPLACE "^\n\t${predicate}\n\t\t${object} ([;.])\n$" "\n\\1\n" mended "${mended}") # the only one
    string(REPLACE "${list}" "${mended}" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# --- manifest.ttl ---------------------------------------------------------------------------------------------
read_ttl(manifest.ttl manifest lv2 rdfs)
if(NOT manifest MATCHES "lv2:minorVersion")
    string(APPEND manifest "\n<${URI}>\n\tlv2:minorVersion ${MINOR} ;\n\tlv2:microVersion ${MICRO} .\n")
endif()
# A preset as the framework writes it, from its subject to its state, when its label is empty.
string(REGEX REPLACE "<[^>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"\" ;\n\tstate:state \\[[^]\n]*\\] \\.\n\n?"
       "" manifest "${manifest}")
set(program_property "${URI}:Program")
string(FIND "${manifest}" "<${program_property}>" used)
string(FIND "${manifest}" "\n<${program_property}>\n" defined)
if(used GREATER -1 AND defined EQUAL -1)
    string(APPEND manifest "\n<${program_property}>\n"
        "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
        "\trdfs:label \"program\" ;\n"
        "\trdfs:comment \"The number of the plug-in's program that a preset selects.\" ;\n"
        "\trdfs:range <http://www.w3.org/2001/XMLSchema#int> .\n")
endif()
write_ttl(manifest.ttl manifest)

# --- dsp.ttl --------------------------------------------------------------------------------------------------
read_ttl(dsp.ttl dsp doap lv2)
set(project_statement "\n<${URI}> a doap:Project .\n")
string(FIND "${dsp}" "${project_statement}" declared)
if(declared EQUAL -1)
    string(APPEND dsp "${project_statement}")
endif()
# The parameters' properties sit one tab in (a port's two): "\tlv2:portProperty lv2:enumeration , lv2:toggled ;".
string(REGEX REPLACE "\n\tlv2:portProperty [^\n]*;\n" "\n" dsp "${dsp}")
write_ttl(dsp.ttl dsp)

# --- ui.ttl ---------------------------------------------------------------------------------------------------
if(EXISTS "${BUNDLE}/ui.ttl")
    read_ttl(ui.ttl ui lv2 ui opts)
    drop_object(ui lv2:extensionData ui:noUserResize)
    drop_object(ui lv2:optionalFeature opts:interface)
    write_ttl(ui.ttl ui)
endif()
