# The assembly of the default templates refuses sources that would give a broken page: each
# case below changes one thing in a copy of the sources and expects the assembly to fail with
# its reason; the sources as they are must assemble.
#
#   cmake -DSOURCE_DIR=templates/default -DNAMES=thumbnails/page_names.h
#         -DASSEMBLE=cmake/AssembleTemplates.cmake -DWORK_DIR=DIR -P assembly_checks.cmake

cmake_policy(VERSION 3.22)

# Copies the sources, replaces FROM by TO in FILE (once, and FROM must be there) and runs the
# assembly; EXPECT is a piece of the error it must give, or "" when it must succeed.
function(check name file from to expect)
    set(copy "${WORK_DIR}/${name}")
    file(REMOVE_RECURSE "${copy}")
    file(COPY "${SOURCE_DIR}/" DESTINATION "${copy}/sources")
    file(COPY "${NAMES}" DESTINATION "${copy}")
    get_filename_component(names_name "${NAMES}" NAME)
    if(file)
        if(file STREQUAL "NAMES")
            set(path "${copy}/${names_name}")
        else()
            set(path "${copy}/sources/${file}")
        endif()
        file(READ "${path}" text)
        string(FIND "${text}" "${from}" at)
        if(at LESS 0)
            message(SEND_ERROR "${name}: \"${from}\" is not in ${file}")
            return()
        endif()
        string(LENGTH "${from}" from_length)
        string(SUBSTRING "${text}" 0 ${at} before)
        math(EXPR after_at "${at} + ${from_length}")
        string(SUBSTRING "${text}" ${after_at} -1 after)
        file(WRITE "${path}" "${before}${to}${after}")
    endif()
    file(MAKE_DIRECTORY "${copy}/out")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy}/sources -DNAMES=${copy}/${names_name}
                -DOUTPUT_DIR=${copy}/out -P ${ASSEMBLE}
        RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    if(expect STREQUAL "")
        if(NOT result EQUAL 0 OR NOT EXISTS "${copy}/out/pixtoma3p.dat"
           OR NOT EXISTS "${copy}/out/pixtoma3k.dat")
            message(SEND_ERROR "${name}: the assembly failed: ${error}")
        endif()
    elseif(result EQUAL 0)
        message(SEND_ERROR "${name}: the assembly passed; expected \"${expect}\"")
    else()
        string(FIND "${error}" "${expect}" found)
        if(found LESS 0)
            message(SEND_ERROR "${name}: expected \"${expect}\", got: ${error}")
        elseif(EXISTS "${copy}/out/pixtoma3p.dat")
            message(SEND_ERROR "${name}: a refused assembly left a template behind")
        endif()
    endif()
endfunction()

# The sources as they are.
check(as_is "" "" "" "")

# With zoom switched off the viewer becomes one HTML comment: what would end it early.
check(viewer_comment_end src/viewer.js "\"use strict\";" "\"use strict\"; var a = 1; a-->0;"
      "holds \"-->\"")
check(viewer_bang_comment_end src/viewer.js "\"use strict\";" "\"use strict\"; // x--!>"
      "holds \"--!>\"")
check(viewer_nested_comment src/viewer.js "\"use strict\";" "\"use strict\"; // <!-- x"
      "holds \"<!--\"")
# What ends or escapes any script element, in any script, any letter case.
check(grid_script_end src/grid.js "\"use strict\";" "\"use strict\"; // </SCRIPT>"
      "holds \"</script\"")
check(footer_script_start src/footer.js "koniec();" "koniec(); // <script>"
      "holds \"<script\"")
check(style_end src/page.css ":root {" "/* </style> */ :root {" "holds \"</style\"")

# The marker lines the program looks for: missing, doubled, moved.
check(no_title header.html "<title>Galeria</title>\n" "" "0 lines begin with \"<title>\"")
check(two_titles footer.html "</main>\n" "</main>\n<title>x</title>\n"
      "2 lines begin with \"<title>\"")
check(icon_in_body header.html "<link rel=\"shortcut icon\" href=\"data:,\">\n" ""
      "0 lines begin with \"<link rel=\"shortcut icon\" href=\"")
check(title_out_of_head header.html "<meta charset=\"utf-8\">"
      "<meta charset=\"utf-8\">\n</head>" "must stand in the page's head")
check(title_indented header.html "<title>" " <title>" "0 lines begin with \"<title>\"")
check(no_zoom_start header.html "<script> <!-- Zoom -->" "<script>"
      "0 lines begin with \"<script> <!-- Zoom -->\"")
check(zoom_end_moved header.html "</script> <!-- Zoom -->\n<noscript>"
      "</script> <!-- Zoom -->\n<p></p>\n<noscript>" "must end with the lines")
check(noscript_not_last header.html "<noscript>\n" "<noscript>\n<p>\n"
      "must end with the lines")
check(footer_noscript_moved footer.html "</noscript>\n" "<p></p>\n</noscript>\n"
      "must begin with the line \"</noscript>\"")
check(no_display_line src/page.css "display: inline-block;\nwidth:" "  display: inline-block;\nwidth:"
      "0 lines begin with \"display:\"")
check(second_width_line src/page.css ":root {" ":root {\nwidth: 1px;"
      "2 lines begin with \"width:\" or \"//width:\"")
check(height_line_moved src/page.css "height: 300px;\n" "" "0 lines begin with \"height:\"")
check(layout_lines_apart src/page.css "width: 300px;\nheight: 300px;"
      "width: 300px;\n  color: red;\nheight: 300px;" "must follow one another")
# The natural-size layout is as good as a set size.
check(natural_size src/page.css "width: 300px;\nheight: 300px;"
      "//width: 300px;\n//height: 300px;" "")

# The names shared with the program.
check(unknown_name src/grid.js "\"@kThumbnailType@\"" "\"@kNoSuchName@\""
      "names @kNoSuchName@")
check(unsafe_name NAMES "u\"miniatury\"" "u\"mini/atury\"" "only letters, digits")
