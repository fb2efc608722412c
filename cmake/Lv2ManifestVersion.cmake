# Adds the plug-in's version to the LV2 bundle's manifest.ttl, after the framework has written the bundle's .ttl
# files (a post-build step of Vorzel_LV2). The framework puts lv2:minorVersion and lv2:microVersion into dsp.ttl
# only, but lilv-based hosts read a bundle's version from its manifest, before loading anything else, to choose
# the newest of two bundles of one plug-in (say, one installed by the package and one in ~/.lv2).
#
#   cmake -DMANIFEST=<manifest.ttl> -DURI=<plug-in URI> -DMINOR=<n> -DMICRO=<n> -P Lv2ManifestVersion.cmake
foreach(variable MANIFEST URI MINOR MICRO)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file(READ "${MANIFEST}" manifest)
if(NOT manifest MATCHES "@prefix lv2: +<http://lv2plug.in/ns/lv2core#>")
    message(FATAL_ERROR "${MANIFEST} does not declare the lv2: prefix")
endif()
if(manifest MATCHES "lv2:minorVersion")
    return() # written already
endif()
file(APPEND "${MANIFEST}" "\n<${URI}>\n\tlv2:minorVersion ${MINOR} ;\n\tlv2:microVersion ${MICRO} .\n")
