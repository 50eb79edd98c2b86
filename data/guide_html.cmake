# Makes the guide's HTML page from its Markdown with cmark-gfm (its table extension for the
# table of files): a whole page with a title and a little style, which a browser and the
# program's own help window (a QTextBrowser) both show. The pictures stay beside it under
# the names the Markdown gives them.
# Run as: cmake -DCMARK=<cmark-gfm> -DINPUT=<guide.md> -DOUTPUT=<guide.html> -P guide_html.cmake
execute_process(COMMAND "${CMARK}" --extension table --to html "${INPUT}"
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMARK} could not read ${INPUT}")
endif()
set(style "body { font-family: sans-serif; max-width: 50em; margin: 1em auto; line-height: 1.4; }
pre { background: #f4f4f4; padding: 0.5em; }
code { font-family: monospace; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999999; padding: 0.2em 0.5em; }")
file(WRITE "${OUTPUT}" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Korvallo user guide</title>
<style>
${style}
</style>
</head>
<body>
${body}</body>
</html>
")
