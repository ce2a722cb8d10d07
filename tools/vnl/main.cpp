// vnl: looks into the catalogue and instance files of VNLService.
// Parses the command line, chooses the printer, runs one command and hands
// its report to the printer.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "Commands.h"
#include "Printer.h"
#include "Terminal.h"

using namespace vnl::tool;

namespace {

struct Command {
    CLI::App* app = nullptr;
    std::function<int(Workspace&, Printer&)> run;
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

// Where the command's name is among the arguments: after the global options
// (and the value of --catalogue); arguments.size() when there is none.
std::size_t commandPosition(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--catalogue") {
            ++i;
        } else if (arguments[i].empty() || arguments[i][0] != '-') {
            return i;
        }
    }
    return arguments.size();
}

// "help COMMAND" is "COMMAND --help", and "help" alone "--help"; an unknown
// COMMAND is left for the parser to name.
void rewriteHelp(std::vector<std::string>& arguments, const std::vector<Command>& commands) {
    const std::size_t at = commandPosition(arguments);
    if (at == arguments.size() || arguments[at] != "help") return;
    const auto help = arguments.begin() + static_cast<std::ptrdiff_t>(at);
    if (at + 1 == arguments.size()) {
        *help = "--help";
        return;
    }
    const bool known = std::any_of(commands.begin(), commands.end(), [&](const Command& command) {
        return command.app->get_name() == arguments[at + 1];
    });
    arguments.erase(help);
    if (known) arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, "--help");
}

// Prints the report and gives the exit code: 1 when a diff or a check found something.
template <typename Report>
int printed(Printer& printer, const Report& report) {
    printer.print(report);
    if constexpr (std::is_same_v<Report, DiffReport> || std::is_same_v<Report, CheckReport>) {
        if (foundSomething(report)) return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    initialiseTerminal();

    GlobalOptions global;
    bool showVersion = false;
    CLI::App app{
        "vnl: looks into a VNLService catalogue (./VNLConfig.vnl) and its instance files.\n"
        "Exit codes: 0 success, 1 an operation failed or check/diff found something, 2 usage error.",
        "vnl"};
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.add_option("--catalogue", global.catalogue,
                   "the catalogue file (named VNLConfig.vnl); the tool works in its folder, other paths are "
                   "resolved against the folder it was started in")
        ->type_name("FILE");
    app.add_flag("--json", global.json,
                 "one JSON document per command; a failure is {\"error\":{\"code\":N,\"message\":\"...\"}}");
    app.add_flag("--verbose", global.verbose, "let the library's own prints (batches, query texts) through");
    app.add_flag("--version", showVersion, "the library's version and SQLite's");
    app.footer("Run 'vnl help COMMAND' or 'vnl COMMAND --help' for a command's arguments and an example.\n");

    std::vector<Command> commands;

    CLI::App* models = addCommand(app, "models",
                                  "every model version: id, name, version, type, locked, released, deleted, "
                                  "display name",
                                  "vnl models\n  vnl --catalogue /data/app/VNLConfig.vnl --json models");
    commands.push_back({models, [](Workspace& work, Printer& out) { return printed(out, runModels(work)); }});

    TablesArgs tablesArgs;
    CLI::App* tables = addCommand(app, "tables", "a version's tables in catalogue order, each with its columns",
                                  "vnl tables PumpStation 1");
    tables->add_option("MODEL", tablesArgs.model, "model name")->required();
    tables->add_option("VERSION", tablesArgs.version, "version number")->required();
    commands.push_back(
        {tables, [&](Workspace& work, Printer& out) { return printed(out, runTables(work, tablesArgs)); }});

    DiffArgs diffArgs;
    CLI::App* diff = addCommand(app, "diff",
                                "what changed from one version of a model to another; exit 1 when "
                                "there are changes",
                                "vnl diff PumpStation 1 2");
    diff->add_option("MODEL", diffArgs.model, "model name")->required();
    diff->add_option("FROM", diffArgs.from, "the earlier version")->required();
    diff->add_option("TO", diffArgs.to, "the later version")->required();
    commands.push_back({diff, [&](Workspace& work, Printer& out) { return printed(out, runDiff(work, diffArgs)); }});

    CreateArgs createArgs;
    CLI::App* create = addCommand(app, "create", "creates an instance file of a model version",
                                  "vnl create PumpStation 1 pump_station.db");
    create->add_option("MODEL", createArgs.model, "model name")->required();
    create->add_option("VERSION", createArgs.version, "version number")->required();
    create->add_option("FILE", createArgs.file, "the new instance file")->required();
    commands.push_back(
        {create, [&](Workspace& work, Printer& out) { return printed(out, runCreate(work, createArgs)); }});

    InfoArgs infoArgs;
    CLI::App* info = addCommand(app, "info", "the information row, and each table of the file with its row count",
                                "vnl info pump_station.db");
    info->add_option("FILE", infoArgs.file, "an instance file")->required();
    commands.push_back({info, [&](Workspace& work, Printer& out) { return printed(out, runInfo(work, infoArgs)); }});

    CheckArgs checkArgs;
    CLI::App* check = addCommand(app, "check",
                                 "compares the file's schema with its version in the catalogue and runs SQLite's "
                                 "quick_check on its data (on a server the schema only); exit 1 when they differ "
                                 "or the data is damaged",
                                 "vnl check pump_station.db\n  vnl check --schema-only pump_station.db");
    check->add_option("FILE", checkArgs.file, "an instance file")->required();
    check->add_flag("--schema-only", checkArgs.schemaOnly, "compare the schema only; leave the data unread");
    commands.push_back({check, [&](Workspace& work, Printer& out) { return printed(out, runCheck(work, checkArgs)); }});

    PlanArgs planArgs;
    CLI::App* plan = addCommand(app, "plan",
                                "what an upgrade to VERSION would do, step by step, with its SQL; "
                                "changes nothing",
                                "vnl plan pump_station.db 2");
    plan->add_option("FILE", planArgs.file, "an instance file")->required();
    plan->add_option("VERSION", planArgs.version, "the version to upgrade to")->required();
    commands.push_back({plan, [&](Workspace& work, Printer& out) { return printed(out, runPlan(work, planArgs)); }});

    UpgradeArgs upgradeArgs;
    CLI::App* upgrade = addCommand(app, "upgrade",
                                   "upgrades the file to a later VERSION and reports each step (a "
                                   "progress line per step on a terminal)",
                                   "vnl upgrade pump_station.db 2");
    upgrade->add_option("FILE", upgradeArgs.file, "an instance file")->required();
    upgrade->add_option("VERSION", upgradeArgs.version, "the version to upgrade to, later than the file's")->required();
    commands.push_back(
        {upgrade, [&](Workspace& work, Printer& out) { return printed(out, runUpgrade(work, upgradeArgs, out)); }});

    RowsArgs rowsArgs;
    CLI::App* rows = addCommand(app, "rows",
                                "the rows of one table, each cell as stored: NULL shows as NULL (null with --json), "
                                "blobs of doubles as their count, other blobs as their length",
                                "vnl rows pump_station.db Pump --columns Name,Flow --where Flow '>' 5 "
                                "--order Name desc --limit 10");
    rows->add_option("FILE", rowsArgs.file, "an instance file")->required();
    rows->add_option("TABLE", rowsArgs.table, "inner name of the table")->required();
    rows->add_option("--columns", rowsArgs.columns, "columns to show, by inner name")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->type_name("A,B");
    rows->add_option("--where", rowsArgs.where,
                     "COLUMN OP VALUE: OP is one of = != <> < <= > >= like; "
                     "repeat for more conditions, all of which must hold")
        ->expected(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("ARG");
    rows->add_option("--order", rowsArgs.order, "order by COLUMN, ascending unless desc")
        ->expected(1, 2)
        ->type_name("COLUMN [asc|desc]");
    rows->add_option_function<std::string>(
            "--limit",
            [&](const std::string& limit) {
                rowsArgs.limit = limit;
                rowsArgs.limitGiven = true;
            },
            "at most N rows: a whole number, 0 or more")
        ->type_name("N");
    commands.push_back({rows, [&](Workspace& work, Printer& out) {
                            const RowsReport report = runRows(work, rowsArgs, out);
                            out.print(report);
                            if (!report.stopped) return kExitOk;
                            printError(report.stopped->message);
                            return report.stopped->exitCode;
                        }});

    std::vector<std::string> arguments = commandArguments(argc, argv);
    rewriteHelp(arguments, commands);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        if (!showVersion && app.get_subcommands().empty()) throw CLI::RequiredError("a command");
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        if (app.get_subcommands().empty()) {
            message = app.remaining().empty() ? "no command given" : "unknown command: " + app.remaining().front();
        }
        // The options may not have been read: --json counts wherever it stands.
        if (std::find(arguments.begin(), arguments.end(), "--json") != arguments.end()) {
            Output out(stdout);
            makeJsonPrinter(out)->print(Failure{kExitUsage, argumentToUtf8(message)});
            out.flush();
        }
        printError(argumentToUtf8(message));
        std::string where = "vnl";
        for (const CLI::App* command : app.get_subcommands()) where += " " + command->get_name();
        printError("run '" + where + " --help' for usage");
        return kExitUsage;
    }

    ToolOutput toolOutput(!global.verbose);
    Output out(toolOutput.stream());
    const std::unique_ptr<Printer> printer =
        global.json ? makeJsonPrinter(out) : makeTextPrinter(out, stdoutIsTerminal());
    const auto fail = [&](const Failure& failure) {
        printer->print(failure);
        out.flush();
        printError(failure.message);
        return failure.exitCode;
    };
    try {
        if (showVersion) return printed(*printer, runVersion());
        Workspace work(global);
        for (const Command& command : commands) {
            if (command.app->parsed()) {
                const int code = command.run(work, *printer);
                out.flush();
                return code;
            }
        }
        return kExitUsage;
    } catch (const Failure& failure) {
        return fail(failure);
    } catch (const std::exception& error) {
        return fail(Failure{kExitFailed, argumentToUtf8(error.what())});
    }
}
