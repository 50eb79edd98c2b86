# Writes a help2man include file with every subcommand's own --help, so that the manual page
# of korvallo-cli follows the program: a new subcommand or option appears without an edit
# here. Run as: cmake -DCLI=<korvallo-cli> -DOUTPUT=<file> -P subcommands.cmake
execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE top RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed")
endif()

# The subcommands are the indented words of the "Subcommands:" block, up to its blank line.
string(FIND "${top}" "\nSubcommands:\n" start)
if(start LESS 0)
  message(FATAL_ERROR "${CLI} --help lists no subcommands")
endif()
math(EXPR start "${start} + 13")
string(SUBSTRING "${top}" ${start} -1 block)
string(FIND "${block}" "\n\n" end)
string(SUBSTRING "${block}" 0 ${end} block)
string(REGEX MATCHALL "\n  [a-z][a-z-]*" names "${block}")

# roff takes a backslash as an escape and a leading dot or quote as a request.
function(roff_lines text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(out "[SUBCOMMANDS]\nEach subcommand takes its own options; \\fBkorvallo-cli\\fR \\fISUBCOMMAND\\fR \\fB--help\\fR prints them.\n")
foreach(line IN LISTS names)
  string(STRIP "${line}" name)
  execute_process(COMMAND "${CLI}" ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} ${name} --help failed")
  endif()
  # The usage line names the program as it was called; the page names it plainly.
  string(REGEX REPLACE "Usage: [^\n]*korvallo-cli" "Usage: korvallo-cli" help "${help}")
  roff_lines("${help}" help)
  string(APPEND out ".SS ${name}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE "${OUTPUT}" "${out}")
