# Turns the --help text of a CLI11 program (or subcommand) into man page markup that reads
# as a man page: the description and the usage as paragraphs, every positional, option and
# exit code as a tagged paragraph that groff wraps, an option group ("[Option Group: Area]")
# as a labelled paragraph of its own (never a section), and other text as filled paragraphs.
#   awk -v part=body -f cli11_roff.awk HELP   the whole text, usage line first
#   awk -v part=exit -f cli11_roff.awk HELP   only the "Exit codes:" block's entries
# A subcommand's usage names the program as it was called; the page names it plainly.

function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.']/) text = "\\&" text
    return text
}

function flush() {
    if (tag != "") {
        print ".TP"
        print "\\fB" roff(tag) "\\fR"
        if (desc != "") print roff(desc)
    } else if (para != "") {
        print ".PP"
        print roff(para)
    }
    tag = ""; desc = ""; para = ""
}

function heading(text) {
    flush()
    if (part == "body") {
        print ".PP"
        print "\\fI" roff(text) "\\fR"
    }
}

BEGIN { block = "" }

# The first line: what the command does.
NR == 1 && $0 !~ /^Usage:/ {
    if (part == "body") { print ".PP"; print roff($0) }
    next
}

/^Usage: / {
    usage = $0
    sub(/^Usage: [^ ]*korvallo-cli/, "korvallo-cli", usage)
    if (part == "body") { print ".PP"; print "Usage: \\fB" roff(usage) "\\fR" }
    next
}

/^$/ { flush(); block = ""; next }

# "Options:", "Positionals:", "Exit codes:" at the left margin open a list.
/^[A-Z][A-Za-z ]*:$/ {
    block = $0
    heading(block)
    next
}

/^\[Option Group: .*\]$/ {
    group = $0
    sub(/^\[Option Group: /, "", group)
    sub(/\]$/, "", group)
    block = "Options:"
    heading("Options for the " group ":")
    next
}

# Inside a group: its rule ("[Exactly 1 of ...]") and its own "Options:" line.
/^ +\[.*\]$/ {
    flush()
    rule = $0
    sub(/^ +\[/, "", rule)
    sub(/\]$/, "", rule)
    if (part == "body") { print ".PP"; print roff(rule) "." }
    next
}
/^ +Options:$/ { next }

# An entry: its tag, two blanks or more, its text; or the tag alone with the text on the
# lines below, indented past the tags' column.
/^ +[^ ]/ && block != "" {
    line = $0
    indent = match(line, /[^ ]/) - 1
    sub(/^ +/, "", line)
    if (indent >= 10 && tag != "") {
        desc = desc (desc == "" ? "" : " ") line
        next
    }
    flush()
    split_at = match(line, /  +/)
    if (split_at > 0) {
        tag = substr(line, 1, split_at - 1)
        desc = substr(line, split_at + RLENGTH)
    } else {
        tag = line
    }
    if (part == "exit" && block != "Exit codes:") { tag = ""; desc = "" }
    next
}

# Any other line: text, filled into a paragraph.
{
    if (part != "body") next
    if (tag != "") flush()
    para = para (para == "" ? "" : " ") $0
}

END { flush() }
