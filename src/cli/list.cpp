// korvallo-cli list: the text listing of a set file (or of an xy file) on standard output,
// byte for byte what "Save Set as Textfile" writes.

#include "cli/commands.h"
#include "cli/option_checks.h"
#include "set/setfile.h"

#include <iostream>
#include <memory>

namespace korvallo::cli {

namespace {

struct ListOptions {
    std::string file;
    bool xy = false;
};

void list(const ListOptions& o) {
    PieceSet set;
    TSetAttributes attributes;
    if (o.xy)
        loadSetAsXyFile(o.file, set, attributes);
    else
        loadSet(o.file, set, attributes);
    std::cout << setListing(set);
}

} // namespace

void registerList(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<ListOptions>();
    CLI::App* cmd = app.add_subcommand("list", "Print the text listing of a set file");
    cmd->add_option("FILE", o->file, "the set file (.set), or the xy file with --xy")
        ->required()
        ->check(pathGiven());
    cmd->add_flag("--xy", o->xy, "read FILE as an xy file: one piece per line, x1,y1,x2,y2,...");
    cmd->footer(exitCodeHelp("the listing is printed"));
    cmd->callback([o, &exitCode] {
        runCli(exitCode, [o] {
            list(*o);
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
