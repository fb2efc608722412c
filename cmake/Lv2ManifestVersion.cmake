# Adds the plug-in's version to the LV2 bundle's manifest.ttl, after the framework has written the bundle's .ttl
# files (a post-build step of Vorzel_LV2). LV2 tells installed bundles of one plug-in apart by lv2:minorVersion and
# lv2:microVersion (hosts should load only the newest, say of one installed by the package and one in ~/.lv2); in
# the manifest, a host has them when it discovers the bundle, before it reads the plug-in's data. The framework
# writes them into dsp.ttl only.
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
