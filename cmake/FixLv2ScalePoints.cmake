# Run as `cmake -DTTL=<bundle>/dsp.ttl -P FixLv2ScalePoints.cmake` after the LV2 bundle is written.
#
# The framework's LV2 description gives each choice parameter its plain range (0 to N - 1) but writes
# the enumeration's scale points as normalised values (0, 1 / (N - 1), ... 1), so hosts put every
# label on the wrong value ("PPM" on 0.5 where 1 means PPM). This rewrites the scale points of such
# parameters to their plain values 0, 1, ... N - 1, the values the plug-in expects to receive.

file (READ "${TTL}" text)

# Turtle is full of semicolons, which CMake takes as list separators: hide them while splitting.
string (REPLACE ";" "<SEMICOLON>" text "${text}")
string (REPLACE "\n\n" ";" blocks "${text}")
set (fixed "")

foreach (block IN LISTS blocks)
    if (block MATCHES "lv2:scalePoint" AND block MATCHES "lv2:minimum ([0-9]+) <SEMICOLON>")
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

    string (APPEND fixed "${block}\n\n")
endforeach()

string (REGEX REPLACE "\n\n$" "" fixed "${fixed}")
string (REPLACE "<SEMICOLON>" ";" fixed "${fixed}")
file (WRITE "${TTL}" "${fixed}")
