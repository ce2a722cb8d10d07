// vnl: looks into the catalogue and instance files of VNLService.
// Parses the command line, sets up where the tool works, runs one command.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "Terminal.h"

using namespace vnl::tool;

namespace {

struct Command {
    CLI::App* app = nullptr;
    std::function<int(Workspace&)> run;
};

CLI::App* addCommand(CLI::App& app, const char* name, const char* what, const char* example) {
    CLI::App* command = app.add_subcommand(name, what);
    command->footer(std::string("Options of every command: --catalogue FILE, --json, --verbose (see vnl --help).\n\n"
                                "Example:\n  ") +
                    example + "\n");
    return command;
}

void printError(const std::string& utf8) {
    const std::string bytes = utf8ToOutput("vnl: " + utf8 + "\n");
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    initialiseTerminal();

    GlobalOptions global;
    CLI::App app{"vnl: looks into a VNLService catalogue (./VNLConfig.vnl) and its instance files.\n"
                 "Exit codes: 0 success, 1 an operation failed or check/diff found something, 2 usage error.",
                 "vnl"};
    app.require_subcommand(1);
    app.fallthrough();
    app.add_option("--catalogue", global.catalogue,
                   "the catalogue file (named VNLConfig.vnl); the tool works in its folder, other paths are "
                   "resolved against the folder it was started in")
        ->type_name("FILE");
    app.add_flag("--json", global.json, "one JSON document per command");
    app.add_flag("--verbose", global.verbose, "let the library's own prints (batches, query texts) through");
    app.footer("Run 'vnl COMMAND --help' for a command's arguments and an example.\n");

    std::vector<Command> commands;
    std::string model;
    std::string file;
    int version = 0;

    CLI::App* models = addCommand(app, "models",
                                  "every model version: id, name, version, type, locked, released, deleted, "
                                  "display name",
                                  "vnl models\n  vnl --catalogue /data/app/VNLConfig.vnl --json models");
    commands.push_back({models, [](Workspace& work) { return runModels(work); }});

    CLI::App* tables = addCommand(app, "tables",
                                  "a version's tables in catalogue order, each with its columns",
                                  "vnl tables PumpStation 1");
    tables->add_option("MODEL", model, "model name")->required();
    tables->add_option("VERSION", version, "version number")->required();
    commands.push_back({tables, [&](Workspace& work) { return runTables(work, model, version); }});

    int toVersion = 0;
    CLI::App* diff = addCommand(app, "diff", "what changed from one version of a model to another; exit 1 when "
                                             "there are changes",
                                "vnl diff PumpStation 1 2");
    diff->add_option("MODEL", model, "model name")->required();
    diff->add_option("FROM", version, "the earlier version")->required();
    diff->add_option("TO", toVersion, "the later version")->required();
    commands.push_back({diff, [&](Workspace& work) { return runDiff(work, model, version, toVersion); }});

    CLI::App* create = addCommand(app, "create", "creates an instance file of a model version",
                                  "vnl create PumpStation 1 pump_station.db");
    create->add_option("MODEL", model, "model name")->required();
    create->add_option("VERSION", version, "version number")->required();
    create->add_option("FILE", file, "the new instance file")->required();
    commands.push_back({create, [&](Workspace& work) { return runCreate(work, model, version, file); }});

    CLI::App* info = addCommand(app, "info", "the information row, and each table of the file with its row count",
                                "vnl info pump_station.db");
    info->add_option("FILE", file, "an instance file")->required();
    commands.push_back({info, [&](Workspace& work) { return runInfo(work, file); }});

    CLI::App* check = addCommand(app, "check",
                                 "compares the file's schema with its version in the catalogue; exit 1 when "
                                 "they differ",
                                 "vnl check pump_station.db");
    check->add_option("FILE", file, "an instance file")->required();
    commands.push_back({check, [&](Workspace& work) { return runCheck(work, file); }});

    CLI::App* plan = addCommand(app, "plan", "what an upgrade to VERSION would do, step by step, with its SQL; "
                                             "changes nothing",
                                "vnl plan pump_station.db 2");
    plan->add_option("FILE", file, "an instance file")->required();
    plan->add_option("VERSION", version, "the version to upgrade to")->required();
    commands.push_back({plan, [&](Workspace& work) { return runPlan(work, file, version); }});

    CLI::App* upgrade = addCommand(app, "upgrade", "upgrades the file to VERSION and reports each step (a "
                                                   "progress line per step on a terminal)",
                                   "vnl upgrade pump_station.db 2");
    upgrade->add_option("FILE", file, "an instance file")->required();
    upgrade->add_option("VERSION", version, "the version to upgrade to")->required();
    commands.push_back({upgrade, [&](Workspace& work) { return runUpgrade(work, file, version, global.verbose); }});

    RowsOptions rowsOptions;
    CLI::App* rows = addCommand(app, "rows", "the rows of one table; blob cells show their count of doubles",
                                "vnl rows pump_station.db Pump --columns Name,Flow --where Flow '>' 5 "
                                "--order Name desc --limit 10");
    rows->add_option("FILE", rowsOptions.file, "an instance file")->required();
    rows->add_option("TABLE", rowsOptions.table, "inner name of the table")->required();
    rows->add_option("--columns", rowsOptions.columns, "columns to show, by inner name")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->type_name("A,B");
    rows->add_option("--where", rowsOptions.where, "COLUMN OP VALUE: OP is one of = != <> < <= > >= like; "
                                                   "repeat for more conditions, all of which must hold")
        ->expected(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("ARG");
    rows->add_option("--order", rowsOptions.order, "order by COLUMN, ascending unless desc")
        ->expected(1, 2)
        ->type_name("COLUMN [asc|desc]");
    rows->add_option("--limit", rowsOptions.limit, "at most N rows")->check(CLI::NonNegativeNumber)->type_name("N");
    commands.push_back({rows, [&](Workspace& work) { return runRows(work, rowsOptions); }});

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> arguments = commandArguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        if (app.get_subcommands().empty()) {
            message = app.remaining().empty() ? "no command given" : "unknown command: " + app.remaining().front();
        }
        printError(argumentToUtf8(message));
        std::string where = "vnl";
        for (const CLI::App* command : app.get_subcommands()) where += " " + command->get_name();
        printError("run '" + where + " --help' for usage");
        return kExitUsage;
    }

    try {
        ToolOutput toolOutput(!global.verbose);
        Output out(toolOutput.stream(), global.json);
        Workspace work(global, out);
        for (const Command& command : commands) {
            if (command.app->parsed()) {
                const int code = command.run(work);
                out.flush();
                return code;
            }
        }
        return kExitUsage;
    } catch (const Failure& failure) {
        printError(failure.message);
        return failure.exitCode;
    } catch (const std::exception& error) {
        printError(argumentToUtf8(error.what()));
        return kExitFailed;
    }
}
