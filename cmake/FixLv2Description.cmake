# Run as `cmake -DBUNDLE=<path to Velmora.lv2> -P FixLv2Description.cmake` after the LV2 bundle is
# written. Mends what the framework's generated description gets wrong, so that hosts and the LV2
# validators read it as meant; every edit can be applied again without harm.
#
# dsp.ttl:
# - Each choice parameter has its plain range (0 to N - 1), but its enumeration's scale points are
#   written as normalised values (0, 1 / (N - 1), ... 1), so hosts put every label on the wrong value
#   ("PPM" on 0.5 where 1 means PPM). The scale points become the plain values 0, 1, ... N - 1.
# - Parameters are declared with a float range, but their default, minimum, maximum and scale
#   points are written as integer literals: they are written as decimals.
# - The maker's web address is written as an empty link, which resolves to the bundle's own file,
#   and an empty e-mail link the same way: the web address is set and the empty e-mail left out.
# - The plug-in is typed a plain plug-in, and described with project terms (maintainer, release) that
#   belong to a project: it is typed an analyser, and its project becomes a resource of its own, with
#   the licence, named by lv2:project.
# - Hosts that draw a plug-in's picture in their mixer strips use the inline-display interface only
#   when it is declared: it joins the extension data, and the host's draw request the optional
#   features (never the required ones: every other host lacks it); both are declared as such.
# manifest.ttl: the preset of the single program stores its program number under a property that
#   is declared nowhere; dsp.ttl declares it.
# ui.ttl: the options interface is listed among the features and the no-user-resize feature among
#   the extension data; each is removed from the list it does not belong to.

set (makerWebAddress "https://torresonante.com")
set (projectAddress "${makerWebAddress}/velmora")
set (licence "http://spdx.org/licenses/GPL-3.0-only") # as LICENSE says

function (velmora_read_ttl file outVar)
    file (READ "${file}" text)
    # Turtle is full of semicolons, which CMake takes as list separators: hide them while editing.
    string (REPLACE ";" "<SEMICOLON>" text "${text}")
    set (${outVar} "${text}" PARENT_SCOPE)
endfunction()

function (velmora_write_ttl file text)
    string (REPLACE "<SEMICOLON>" ";" text "${text}")
    file (WRITE "${file}" "${text}")
endfunction()

# --- dsp.ttl ---
velmora_read_ttl ("${BUNDLE}/dsp.ttl" text)
string (REPLACE "\n\n" ";" blocks "${text}")
set (fixed "")

foreach (block IN LISTS blocks)
    if (block MATCHES "lv2:scalePoint" AND block MATCHES "lv2:minimum ([0-9]+)[ \t]*<SEMICOLON>")
        set (minimum "${CMAKE_MATCH_1}")

        if (block MATCHES "lv2:maximum ([0-9]+)[ \t]*<SEMICOLON>")
            set (maximum "${CMAKE_MATCH_1}")
            string (REGEX MATCHALL "rdf:value [0-9.e-]+ <SEMICOLON>" points "${block}")
            list (LENGTH points count)
            math (EXPR span "${maximum} - ${minimum}")
            math (EXPR lastIndex "${count} - 1")

            if (span EQUAL lastIndex)
                string (REGEX REPLACE "rdf:value [0-9.e-]+ <SEMICOLON>" "<POINT>" block "${block}")
                set (index 0)
                string (FIND "${block}" "<POINT>" at)

                while (at GREATER -1)
                    math (EXPR value "${minimum} + ${index}")
                    string (SUBSTRING "${block}" 0 ${at} before)
                    math (EXPR after "${at} + 7")
                    string (SUBSTRING "${block}" ${after} -1 rest)
                    set (block "${before}rdf:value ${value} <SEMICOLON>${rest}")
                    math (EXPR index "${index} + 1")
                    string (FIND "${block}" "<POINT>" at)
                endwhile()
            endif()
        endif()
    endif()

    if (block MATCHES "a lv2:Parameter")
        string (REGEX REPLACE "(lv2:default|lv2:minimum|lv2:maximum|rdf:value) (-?[0-9]+)([ \t]*<SEMICOLON>|[ \t]*\\.\n|[ \t]*\\.$)" "\\1 \\2.0\\3" block "${block}")
    endif()

    string (APPEND fixed "${block}\n\n")
endforeach()

string (REGEX REPLACE "\n\n$" "" text "${fixed}")
string (REPLACE "foaf:homepage <>" "foaf:homepage <${makerWebAddress}>" text "${text}")
string (REGEX REPLACE "\n[ \t]*foaf:mbox <> <SEMICOLON>" "" text "${text}")

# The plug-in is an analyser, so hosts file it with the meters. Its project (name, maintainer,
# release, licence) is a resource of its own that the plug-in names, as the project terms belong to
# projects: typing the plug-in itself a project made lilv file it under "Project".
if (NOT text MATCHES "lv2:project <")
    string (REGEX REPLACE "(\n<[^>\n]+>\n[ \t]*ui:ui [^\n]*\n[ \t]*)a lv2:Plugin[^\n]*<SEMICOLON>"
            "\\1a lv2:AnalyserPlugin , lv2:Plugin <SEMICOLON>\n\tlv2:project <${projectAddress}> <SEMICOLON>\n\tdoap:license <${licence}> <SEMICOLON>" text "${text}")

    set (projectTerms "")
    foreach (term maintainer release)
        if (text MATCHES "\n[ \t]*(doap:${term} \\[[^]]*\\]) <SEMICOLON>")
            string (APPEND projectTerms " <SEMICOLON>\n\t${CMAKE_MATCH_1}")
            string (REPLACE "${CMAKE_MATCH_0}" "" text "${text}")
        endif()
    endforeach()

    if (text MATCHES "\n[ \t]*doap:name (\"[^\"]*\") <SEMICOLON>")
        string (STRIP "${text}" text)
        string (APPEND text "\n\n<${projectAddress}>\n\ta doap:Project <SEMICOLON>\n\tdoap:name ${CMAKE_MATCH_1} <SEMICOLON>\n\tdoap:license <${licence}>${projectTerms} .\n")
    endif()
endif()

set (inlineDisplay "http://harrisonconsoles.com/lv2/inlinedisplay")

if (NOT text MATCHES "inlinedisplay#interface")
    string (REGEX REPLACE "(\n[ \t]*lv2:extensionData\n[ \t]*)" "\\1<${inlineDisplay}#interface> ,\n\t\t" text "${text}")
    string (REGEX REPLACE "(\n[ \t]*lv2:optionalFeature\n[ \t]*)" "\\1<${inlineDisplay}#queue_draw> ,\n\t\t" text "${text}")

    # Declared as what they are, for validators that check the objects of those properties.
    string (STRIP "${text}" text)
    string (APPEND text "\n\n<${inlineDisplay}#interface>\n\ta lv2:ExtensionData .\n\n<${inlineDisplay}#queue_draw>\n\ta lv2:Feature .\n")
endif()

if (NOT text MATCHES ":Program>?\n[ \t]*a rdf:Property")
    file (READ "${BUNDLE}/manifest.ttl" manifest)

    if (manifest MATCHES "<([^>]+:Program)>")
        string (STRIP "${text}" text)
        string (APPEND text "\n\n<${CMAKE_MATCH_1}>\n\ta rdf:Property <SEMICOLON>\n\trdfs:label \"Program\" <SEMICOLON>\n\trdfs:range xsd:int .\n")
    endif()
endif()

velmora_write_ttl ("${BUNDLE}/dsp.ttl" "${text}")

# --- ui.ttl ---
velmora_read_ttl ("${BUNDLE}/ui.ttl" text)
string (REGEX REPLACE "(lv2:optionalFeature[^.]*)\n[ \t]*opts:interface ," "\\1" text "${text}")
string (REGEX REPLACE "(lv2:optionalFeature[^.]*)opts:interface ,\n[ \t]*" "\\1" text "${text}")
string (REGEX REPLACE "(lv2:extensionData[^.]*)\n[ \t]*ui:noUserResize ," "\\1" text "${text}")
velmora_write_ttl ("${BUNDLE}/ui.ttl" "${text}")
