# Assembles the two default templates from their sources, and refuses templates the program
# or the browser would get wrong:
#
#   cmake -DSOURCE_DIR=templates/default -DNAMES=thumbnails/page_names.h -DOUTPUT_DIR=DIR
#         -P AssembleTemplates.cmake
#
# header.html and footer.html are the skeletons of pixtoma3p.dat and pixtoma3k.dat. A line
# "{{src/FILE}}" stands for the file src/FILE: a style sheet as it is, a script indented by
# two blanks (its empty lines left empty), as the page has always held them. In the scripts,
# "@kName@" is the value of kName in NAMES, the names the program uses for the same files.
# The templates are line files: a byte-order mark, and CR LF after every line.

cmake_policy(VERSION 3.22)

foreach(var SOURCE_DIR NAMES OUTPUT_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "AssembleTemplates.cmake: ${var} is not set")
    endif()
endforeach()

function(fail text)
    message(FATAL_ERROR "Default templates: ${text}")
endfunction()

# The names the program and the scripts share.
file(READ "${NAMES}" names_text)
# (Matched without the closing ";", which would split the list.)
string(REGEX MATCHALL "inline constexpr char16_t k[A-Za-z]+\\[\\] = u\"[^\"]*\"" names
       "${names_text}")
if(NOT names)
    fail("no names found in ${NAMES}")
endif()
set(name_keys "")
foreach(entry IN LISTS names)
    string(REGEX REPLACE "^inline constexpr char16_t (k[A-Za-z]+).*$" "\\1" key "${entry}")
    string(REGEX REPLACE "^.*= u\"([^\"]*)\"$" "\\1" value "${entry}")
    # The value goes into a script's string and into addresses as it is.
    if(NOT value MATCHES "^[A-Za-z0-9._-]+$")
        fail("${key} in ${NAMES} is \"${value}\": only letters, digits, \".\", \"-\" and \"_\" go")
    endif()
    set(name_${key} "${value}")
    list(APPEND name_keys ${key})
endforeach()

# Counts the lines of TEXT that begin with MARKER (a line ends at "\n").
function(count_lines text marker out)
    set(whole "\n${text}")
    string(REPLACE "\n${marker}" "" rest "${whole}")
    string(LENGTH "${whole}" whole_length)
    string(LENGTH "${rest}" rest_length)
    string(LENGTH "\n${marker}" marker_length)
    math(EXPR found "(${whole_length} - ${rest_length}) / ${marker_length}")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails when TEXT holds one of the SEQUENCES, letter case aside.
function(refuse text where why)
    string(TOLOWER "${text}" lower)
    foreach(sequence IN LISTS ARGN)
        string(FIND "${lower}" "${sequence}" at)
        if(at GREATER_EQUAL 0)
            fail("${where} holds \"${sequence}\", which ${why}")
        endif()
    endforeach()
endfunction()

# One source file, ready for its place in a skeleton.
function(read_source relative out)
    set(path "${SOURCE_DIR}/${relative}")
    if(NOT EXISTS "${path}")
        fail("${relative} does not exist")
    endif()
    file(READ "${path}" text)
    string(REPLACE "\r" "" text "${text}")
    if(NOT text MATCHES "\n$")
        string(APPEND text "\n")
    endif()
    if(relative MATCHES "\\.js$")
        foreach(key IN LISTS name_keys)
            string(REPLACE "@${key}@" "${name_${key}}" text "${text}")
        endforeach()
        if(text MATCHES "@k[A-Za-z]+@")
            fail("${relative} names ${CMAKE_MATCH_0}, which ${NAMES} does not define")
        endif()
        # Anything that ends or opens a script element, or puts the browser into the script's
        # escaped states, would end the script early or run the page on as script.
        refuse("${text}" "${relative}" "would end or escape its script element" "</script"
               "<script" "<!--")
        # Indented by two blanks, empty lines left empty.
        string(REGEX REPLACE "\n([^\n])" "\n  \\1" text "\n${text}")
        string(SUBSTRING "${text}" 1 -1 text)
    elseif(relative MATCHES "\\.css$")
        refuse("${text}" "${relative}" "would end its style element" "</style")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A skeleton with its "{{src/FILE}}" lines replaced by the files.
function(assemble skeleton out)
    file(READ "${SOURCE_DIR}/${skeleton}" text)
    string(REPLACE "\r" "" text "${text}")
    string(REGEX MATCHALL "{{[^}\n]+}}" includes "${text}")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^{{(.+)}}$" "\\1" relative "${include}")
        read_source("${relative}" content)
        string(REPLACE "\n{{${relative}}}\n" "\n${content}" text "\n${text}")
        string(SUBSTRING "${text}" 1 -1 text)
    endforeach()
    if(text MATCHES "{{[^}\n]*}}")
        fail("${skeleton}: \"${CMAKE_MATCH_0}\" does not stand on a line of its own")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

assemble(header.html header)
assemble(footer.html footer)

# ---- The marker lines ---------------------------------------------------------------------
# The program finds lines of the templates and of the pages written from them by their first
# characters. Each must be there once, where the page needs it, and no other line may begin
# like it, or "Zapisz", the zoom switch and the title and icon lines would change the wrong
# lines.
set(page "${header}${footer}")
function(expect_once marker)
    count_lines("${page}" "${marker}" found)
    if(NOT found EQUAL 1)
        fail("${found} lines begin with \"${marker}\"; there must be exactly one, in header.html")
    endif()
    count_lines("${header}" "${marker}" in_header)
    if(NOT in_header EQUAL 1)
        fail("the line that begins with \"${marker}\" must stand in header.html")
    endif()
endfunction()
foreach(marker "display:" "<title>" "<link rel=\"shortcut icon\" href=" "<script> <!-- Zoom -->"
        "</script> <!-- Zoom -->")
    expect_once("${marker}")
endforeach()
# The size lines: "width:" or, in the natural-size layout, "//width:"; the same for height.
foreach(size width height)
    count_lines("${page}" "${size}:" plain)
    count_lines("${page}" "//${size}:" commented)
    math(EXPR found "${plain} + ${commented}")
    if(NOT found EQUAL 1)
        fail("${found} lines begin with \"${size}:\" or \"//${size}:\"; there must be exactly one")
    endif()
endforeach()

# The three layout lines stand together, in the page's first style sheet, where the grid
# script reads them.
string(FIND "${header}" "<style>\n" style_start)
string(FIND "${header}" "\n</style>\n" style_end)
if(style_start LESS 0 OR style_end LESS style_start)
    fail("header.html has no <style> element on lines of its own")
endif()
math(EXPR style_length "${style_end} - ${style_start}")
string(SUBSTRING "${header}" ${style_start} ${style_length} style)
if(NOT style MATCHES "\ndisplay:[^\n]*\n(//)?width:[^\n]*\n(//)?height:[^\n]*\n")
    fail("the lines \"display:\", \"width:\" and \"height:\" must follow one another in the "
         "first style sheet")
endif()

# The title and the icon line belong to the page's head.
string(FIND "${header}" "\n</head>\n" head_end)
foreach(marker "<title>" "<link rel=\"shortcut icon\" href=")
    string(FIND "${header}" "\n${marker}" at)
    if(head_end LESS 0 OR at GREATER head_end)
        fail("the line \"${marker}\" must stand in the page's head")
    endif()
endforeach()

# The picture lines stand inside the noscript element that the header opens on its last line
# and the footer closes on its first; the zoom block stands just before it, so that it runs
# while the lines come.
if(NOT header MATCHES "\n</script> <!-- Zoom -->\n<noscript>\n$")
    fail("header.html must end with the lines \"</script> <!-- Zoom -->\" and \"<noscript>\"")
endif()
if(NOT footer MATCHES "^</noscript>\n")
    fail("footer.html must begin with the line \"</noscript>\"")
endif()

# With zoom switched off the program turns the lines from the first zoom marker to the second
# into one HTML comment. "-->" and "--!>" would end it early and let the rest of the viewer
# show as text; "<!--" nests a comment, which browsers reject.
string(FIND "${header}" "\n<script> <!-- Zoom -->\n" zoom_start)
string(FIND "${header}" "\n</script> <!-- Zoom -->\n" zoom_end)
if(zoom_start LESS 0 OR zoom_end LESS zoom_start)
    fail("the zoom marker lines must be whole lines, the opening one first")
endif()
math(EXPR zoom_start "${zoom_start} + 24")
math(EXPR zoom_length "${zoom_end} - ${zoom_start}")
string(SUBSTRING "${header}" ${zoom_start} ${zoom_length} zoom_block)
refuse("${zoom_block}" "the zoom block (src/viewer.js)" "would end the comment it becomes with zoom off"
       "-->" "--!>" "<!--")

# ---- The line files -----------------------------------------------------------------------
string(ASCII 239 187 191 bom)
foreach(pair "pixtoma3p.dat;header" "pixtoma3k.dat;footer")
    list(GET pair 0 file_name)
    list(GET pair 1 part)
    string(REPLACE "\n" "\r\n" bytes "${${part}}")
    file(WRITE "${OUTPUT_DIR}/${file_name}.new" "${bom}${bytes}")
    file(RENAME "${OUTPUT_DIR}/${file_name}.new" "${OUTPUT_DIR}/${file_name}")
endforeach()
