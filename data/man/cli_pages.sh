#!/bin/sh
# Prepares the manual page of korvallo-cli for help2man, so that the page follows the
# program: a new subcommand or option appears without an edit here.
#   sh cli_pages.sh CLI OUTDIR
# OUTDIR/korvallo-cli.h2m   [SUBCOMMANDS] (each subcommand's --help, as man markup) and
#                           [EXIT STATUS] (the program's exit codes)
# OUTDIR/bin/korvallo-cli   what help2man runs: the program's --help without the list of
#                           subcommands and the exit codes, which those sections hold, so
#                           that help2man does not read them as options
set -eu
cli=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out/bin"
"$cli" --help >"$out/top-help.txt"

# The subcommands are the indented words of the "Subcommands:" block, up to its blank line.
names=$(awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }' "$out/top-help.txt")
[ -n "$names" ] || { echo "$cli --help lists no subcommands" >&2; exit 1; }

{
    printf '%s\n' "[SUBCOMMANDS]" "Each subcommand takes its own options;" \
        '\fBkorvallo\-cli\fR \fISUBCOMMAND\fR \fB\-\-help\fR prints them.'
    for name in $names; do
        printf '.SS %s\n' "$name"
        "$cli" "$name" --help | awk -v part=body -f "$here/cli11_roff.awk"
    done
    printf '\n%s\n' "[EXIT STATUS]"
    awk -v part=exit -f "$here/cli11_roff.awk" "$out/top-help.txt"
    printf '%s\n' ".PP" "Each subcommand lists its own codes under SUBCOMMANDS."
} >"$out/korvallo-cli.h2m"

awk '/^(Subcommands|Exit codes):$/ { skip = 1; next } skip && /^$/ { skip = 0; next } !skip' \
    "$out/top-help.txt" >"$out/top-help-options.txt"
cat >"$out/bin/korvallo-cli" <<SCRIPT
#!/bin/sh
if [ "\$1" = --help ]; then exec cat "$out/top-help-options.txt"; fi
exec "$cli" "\$@"
SCRIPT
chmod +x "$out/bin/korvallo-cli"
